/*
 * Reads and writes an INI file through QSettings, with each key formed as "section/name". A read
 * takes the stored value when the key is present, and otherwise the built-in default for that
 * section; only the general and config tables hold defaults. flag and number parse that text. Each
 * setter stores text, syncs the file and records in m_lastWrite whether that write reached it,
 * replacing the previous outcome.
 */
#include "core/config/Settings.h"

#include "core/config/RootFolder.h"

#include <QHash>

namespace corvela {

namespace {

using Defaults = QHash<QString, QString>;

// Built once, on first use; an empty value here means the key has no default beyond empty text.
const Defaults& generalDefaults()
{
    static const Defaults d{
        {QStringLiteral("codigo"), {}},
        {QStringLiteral("fr"), {}},
        {QStringLiteral("grupo"), {}},
        {QStringLiteral("ledgrupo"), QStringLiteral("false")},
        {QStringLiteral("ultimocliente"), {}},
        {QStringLiteral("email"), {}},
        {QStringLiteral("A4"), QStringLiteral("A4")},
        {QStringLiteral("ultimocad"), QStringLiteral("cadastro")},
        {QStringLiteral("todas"), QStringLiteral("true")},
        {QStringLiteral("mododes"), QStringLiteral("true")},
        {QStringLiteral("ledmodo"), QStringLiteral("false")},
        {QStringLiteral("comaimp"), QStringLiteral(",")},
        {QStringLiteral("fieldsimp"), QStringLiteral("na,ngi,fr,gr,sl,tipo,a")},
        {QStringLiteral("fmodoimp"), QStringLiteral("false")},
        // The installation's own servers: "local" runs the private MariaDB of the root folder.
        {QStringLiteral("servidor"), QStringLiteral("local")},
        {QStringLiteral("portaLocal"), QStringLiteral("3406")},
        {QStringLiteral("provedorComum"), QStringLiteral("mysql")},
        {QStringLiteral("provedorMatri"), QStringLiteral("mysql")},
        {QStringLiteral("provedorWeb"), QStringLiteral("mysql")},
        // Milliseconds between the 50 looks at a connection that is being opened.
        {QStringLiteral("esperaConexao"), QStringLiteral("300")},
    };
    return d;
}

// Defaults for the operator's switches: flags are stored as "true"/"false" text and numbers as
// digits, which flag() and number() parse.
const Defaults& configDefaults()
{
    static const Defaults d{
        {QStringLiteral("hint"), QStringLiteral("true")},
        {QStringLiteral("LembrarUlt"), QStringLiteral("true")},
        {QStringLiteral("versao"), QStringLiteral("true")},
        {QStringLiteral("ANOauto"), QStringLiteral("true")},
        {QStringLiteral("nque"), QStringLiteral("120")},
        {QStringLiteral("RegraAuto"), QStringLiteral("true")},
        {QStringLiteral("ck_repetidos"), QStringLiteral("true")},
        {QStringLiteral("ck_cadastro"), QStringLiteral("true")},
        {QStringLiteral("ck_caderno"), QStringLiteral("true")},
        {QStringLiteral("ck_marcas"), QStringLiteral("true")},
        {QStringLiteral("ck_tipo"), QStringLiteral("true")},
        {QStringLiteral("hintm"), QStringLiteral("true")},
        {QStringLiteral("proximoauto"), QStringLiteral("false")},
        {QStringLiteral("movefolhas"), QStringLiteral("true")},
        {QStringLiteral("manter"), QStringLiteral("false")},
        {QStringLiteral("imagens"), QStringLiteral("-")},
        {QStringLiteral("ArrumaRef"), QStringLiteral("false")},
        {QStringLiteral("intmar"), QStringLiteral("30")},
        {QStringLiteral("szborda"), QStringLiteral("1")},
        {QStringLiteral("bw"), QStringLiteral("120")},
        {QStringLiteral("maxW"), QStringLiteral("700")},
        {QStringLiteral("LedMaxW"), QStringLiteral("true")},
        {QStringLiteral("giraauto"), QStringLiteral("true")},
        {QStringLiteral("intpag"), QStringLiteral("50")},
        {QStringLiteral("cortamargem"), QStringLiteral("3")},
        {QStringLiteral("verificaauto"), QStringLiteral("true")},
        {QStringLiteral("veriDig"), QStringLiteral("true")},
        {QStringLiteral("NUdigitos1"), QStringLiteral("7")},
        {QStringLiteral("NUdigitos2"), QStringLiteral("7")},
        {QStringLiteral("NUdigitos3"), QStringLiteral("7")},
        {QStringLiteral("Chave"), QStringLiteral("na")},
        {QStringLiteral("cpfngi"), QStringLiteral("true")},
        {QStringLiteral("atungi"), QStringLiteral("false")},
        {QStringLiteral("confcpf"), QStringLiteral("true")},
        {QStringLiteral("confNOME"), QStringLiteral("true")},
        {QStringLiteral("MatriAtivos"), QStringLiteral("true")},
        {QStringLiteral("SoArea"), QStringLiteral("false")},
        {QStringLiteral("separa"), QStringLiteral("false")},
        {QStringLiteral("GeralPtos"), QStringLiteral("false")},
        {QStringLiteral("tri"), QStringLiteral("false")},
        {QStringLiteral("NormTRI"), QStringLiteral("true")},
        {QStringLiteral("coord"), QStringLiteral("Coordenador Padrão")},
        {QStringLiteral("Rjuntos"), QStringLiteral("false")},
        {QStringLiteral("ExportaPDFauto"), QStringLiteral("false")},
        {QStringLiteral("ExportaRAIZ"), QStringLiteral("false")},
        {QStringLiteral("RExtras"), QStringLiteral("false")},
        {QStringLiteral("OrdemTotaliza"), QStringLiteral("false")},
        {QStringLiteral("bole"), QStringLiteral("Boletim Padrão")},
    };
    return d;
}

// Section and name are joined with "/", the form QSettings uses for a key inside an INI group.
QString key(const QString& section, const QString& name)
{
    return section + u'/' + name;
}

} // namespace

Settings::Settings(const QString& path) : m_ini(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QString Settings::path() const
{
    return m_ini->fileName();
}

// Only "geral" and "config" have defaults. Any other section, client sections included, and any
// unknown name give empty text.
QString Settings::defaultValue(const QString& section, const QString& name)
{
    if (section == general()) {
        // The export folder starts as the root folder itself.
        if (name == u"folderexpEx")
            return rootFolder();
        return generalDefaults().value(name);
    }
    if (section == config())
        return configDefaults().value(name);
    return {};
}

QString Settings::text(const QString& section, const QString& name) const
{
    // A key that is present with an empty value is valid and stays empty; only an absent key falls
    // back to the default.
    const QVariant v = m_ini->value(key(section, name));
    return v.isValid() ? v.toString() : defaultValue(section, name);
}

bool Settings::flag(const QString& section, const QString& name) const
{
    // Case and surrounding spaces are ignored, so "Sim" and " TRUE " count as on; anything else,
    // empty text included, counts as off.
    const QString v = text(section, name).trimmed().toLower();
    return v == u"true" || v == u"1" || v == u"s" || v == u"sim";
}

int Settings::number(const QString& section, const QString& name) const
{
    bool ok = false;
    // Text that is not a whole number, such as "12a" or empty text, gives the default parsed
    // instead; a default that is not a number either, or no default at all, gives 0.
    const int n = text(section, name).trimmed().toInt(&ok);
    return ok ? n : defaultValue(section, name).toInt();
}

void Settings::setText(const QString& section, const QString& name, const QString& value)
{
    write(section, name, value);
}

void Settings::setFlag(const QString& section, const QString& name, bool value)
{
    write(section, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Settings::setNumber(const QString& section, const QString& name, int value)
{
    write(section, name, QString::number(value));
}

void Settings::write(const QString& section, const QString& name, const QString& value)
{
    m_ini->setValue(key(section, name), value);
    // sync() pushes the value to the file at once; only status() after it tells whether the write
    // failed.
    m_ini->sync();
    // Each write replaces the recorded outcome, so lastWrite() reports only the most recent write.
    m_lastWrite = m_ini->status() == QSettings::NoError
                      ? Status::success()
                      : Status::failure(QStringLiteral("não grava ") + m_ini->fileName());
}

} // namespace corvela
