#!/usr/bin/env bash
# The technicians' commands, driven as a technician would: through pipes and exit codes.
set -u
cli=$1
export CORVELA_ROOT
CORVELA_ROOT=$(mktemp -d)
trap 'rm -rf "$CORVELA_ROOT"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Without the keys file nothing can be packed.
printf x | "$cli" blob pack --key-name project >/dev/null 2>&1 && fail "packed without keys"
"$cli" keys init 2>/dev/null || fail "keys init"
[ "$(stat -c %a "$CORVELA_ROOT/Corvela.keys")" = 600 ] || fail "keys file readable by others"
before=$(sha1sum <"$CORVELA_ROOT/Corvela.keys")
"$cli" keys init 2>/dev/null || fail "second keys init"
[ "$(sha1sum <"$CORVELA_ROOT/Corvela.keys")" = "$before" ] || fail "keys init rewrote an existing file"

for name in project help report main server bole; do
  out=$(printf 'servidor\r\nbanco\r\n' | "$cli" blob pack --key-name "$name" | "$cli" blob unpack --key-name "$name" | sha1sum)
  [ "$out" = "$(printf 'servidor\r\nbanco\r\n' | sha1sum)" ] || fail "round trip with $name"
done
# A blob packed with one key does not open with another.
printf 'segredo' | "$cli" blob pack --key-name project | "$cli" blob unpack --key-name help >/dev/null 2>&1 \
  && fail "opened with the wrong key"
printf x | "$cli" blob pack --key-name outra >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown key name accepted"

[ "$("$cli" stamp --at "2024-01-01 12:00:00")" = $'B0EC4C4B40\nB0EC7A120' ] || fail "stamp of noon"
[ "$("$cli" stamp --decode B0EC4C4B40 F)" = "01/01/2024 12:00:00" ] || fail "decode long stamp"
[ "$("$cli" stamp --decode B0EC7A120 D)" = "01/01/2024" ] || fail "decode short stamp"
[ "$("$cli" stamp --decode B0EC7A12 D)" = "s/registro" ] || fail "decode of a short text"
"$cli" stamp --at "ontem" >/dev/null 2>&1; [ $? -eq 2 ] || fail "bad moment accepted"
# Every listed form comes out as its layout and its reading-template package.
"$cli" forms generate --out "$CORVELA_ROOT/forms" || fail "forms generate"
refs=$("$cli" forms list | cut -f2)
[ -n "$refs" ] || fail "no forms listed"
for ref in $refs; do
  [ -s "$CORVELA_ROOT/forms/$ref.json" ] && [ -s "$CORVELA_ROOT/forms/$ref.pdr" ] || fail "files of form $ref"
done
# A generated package reads back as JSON; a ref with a cache file in the root folder needs no database.
"$cli" template show --template-file "$CORVELA_ROOT/forms/A4Q_R120.pdr" | grep -q '"graoW"' \
  || fail "template show --template-file"
"$cli" template show --template-file "$CORVELA_ROOT/forms/A4Q_R120.pdr" | grep -q '"ordem": 3112' \
  || fail "question 112 missing from template show"
cp "$CORVELA_ROOT/forms/A6Q_R30.pdr" "$CORVELA_ROOT/A6Q_R30.pdr"
"$cli" template show A6Q_R30 | grep -q '"graoW"' || fail "template show from the cache file"
"$cli" template show >/dev/null 2>&1; [ $? -eq 2 ] || fail "template show without a template accepted"
"$cli" forms generate --out >/dev/null 2>&1; [ $? -eq 2 ] || fail "forms generate without a folder accepted"
"$cli" print --project P1 >/dev/null 2>&1; [ $? -eq 2 ] || fail "print without form and file accepted"
"$cli" print --project P1 --form F --out x.pdf --kind outro >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown print kind accepted"
# Sheet reading: a file that is no image is an image error, and the images after it are still read.
printf 'not an image' >"$CORVELA_ROOT/bad.jpg"
out=$("$cli" read --template A6Q_R30 "$CORVELA_ROOT/bad.jpg" "$CORVELA_ROOT/bad.jpg")
[ $? -eq 1 ] || fail "read of images that are all bad did not fail"
[ "$(printf '%s\n' "$out" | grep -c '"imageError":true')" = 2 ] || fail "read: one JSON line per image"
# Only regular files up to a size limit are read, each refusal saying why; a FIFO does not hang.
mkfifo "$CORVELA_ROOT/fifo.jpg"
truncate -s 300M "$CORVELA_ROOT/huge.jpg"
out=$(timeout 20 "$cli" read --template A6Q_R30 /dev/zero "$CORVELA_ROOT/fifo.jpg" "$CORVELA_ROOT/huge.jpg" "$CORVELA_ROOT/bad.jpg")
[ $? -eq 1 ] || fail "read of a device, a FIFO and a huge file did not fail"
[ "$(printf '%s\n' "$out" | grep -c 'não é um arquivo comum')" = 2 ] || fail "read: device or FIFO not refused by name"
printf '%s\n' "$out" | grep -q 'huge.jpg tem 300.0 MB; o limite é 256.0 MB' || fail "read: huge file not refused by size"
printf '%s\n' "$out" | grep -q 'imagem nuvem erro: imagem ilegível' || fail "read: the decoder's reason is missing"
rm -f "$CORVELA_ROOT/fifo.jpg" "$CORVELA_ROOT/huge.jpg"
# Output that cannot be written is a failure, not a success.
"$cli" template show A6Q_R30 >/dev/full 2>/dev/null && fail "template show into a full disk succeeded"
# Counts are bounded as the print panel bounds them.
"$cli" print --project P1 --form F --out x.pdf --copies 101 2>&1 | grep -q -- '--copies: de 1 a 100' \
  || fail "print of 101 copies accepted"
# Names and grades stay the owner's: what the commands create is not readable by others.
[ "$(stat -c %a "$CORVELA_ROOT/forms")" = 700 ] || fail "forms folder readable by others"
[ "$(stat -c %a "$CORVELA_ROOT/forms/A6Q_R30.pdr")" = 600 ] || fail "form package readable by others"
"$cli" read --template A6Q_R30 >/dev/null 2>&1; [ $? -eq 2 ] || fail "read without images accepted"
"$cli" read --template A6Q_R30 --settings nada=1 "$CORVELA_ROOT/bad.jpg" >/dev/null 2>&1; [ $? -eq 2 ] \
  || fail "read with an unknown setting accepted"
# Exam set-up, grading and export refuse wrong usage before they need a database.
"$cli" project >/dev/null 2>&1; [ $? -eq 2 ] || fail "project without load accepted"
"$cli" grade >/dev/null 2>&1; [ $? -eq 2 ] || fail "grade without a project accepted"
"$cli" results export --project P1 --table resu >/dev/null 2>&1; [ $? -eq 2 ] || fail "export without a format accepted"
"$cli" results export --project P1 --table bole --format csv >/dev/null 2>&1; [ $? -eq 2 ] \
  || fail "export of the report-card table accepted"
"$cli" results export --project P1 --table resu --format xml >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown format accepted"
# A separator must leave the file readable; a workbook needs a file.
for bad in "ab" "x" "7" '"'; do
  "$cli" results export --project P1 --table resu --format csv --sep "$bad" >/dev/null 2>&1; [ $? -eq 2 ] \
    || fail "separator $bad accepted"
done
"$cli" results export --project P1 --table resu --format xlsx >/dev/null 2>&1; [ $? -eq 2 ] \
  || fail "xlsx export to the terminal accepted"
# The demo refuses a class it cannot make before it provisions anything.
for bad in "--students 0" "--students muitos" "--students" "--turma 3"; do
  "$cli" demo $bad >/dev/null 2>&1; [ $? -eq 2 ] || fail "demo $bad accepted"
done
[ ! -e "$CORVELA_ROOT/mariadb" ] || fail "demo with bad arguments started a server"
echo "cli: ok"
