/*
 * Reads and writes the import switches under fixed keys in the configuration's config section, and
 * checks one combination of them. rowLimit and chosenColumns are neither read nor saved, so a
 * loaded ImportOptions keeps their struct defaults.
 */
#include "core/roster/import/ImportOptions.h"

#include "core/config/Settings.h"

namespace corvela::roster {

ImportOptions importOptions(const Settings& settings)
{
    const QString section = Settings::config();
    ImportOptions options;
    // The key is stored as its column name through keyField, which keyFromText reads back; empty
    // or unknown text loads as Na.
    options.key = keyFromText(settings.text(section, QStringLiteral("Chave")));
    options.checkDigits = settings.flag(section, QStringLiteral("veriDig"));
    options.takeNgi = settings.flag(section, QStringLiteral("atungi"));
    options.cpfToNgi = settings.flag(section, QStringLiteral("cpfngi"));
    options.checkCpf = settings.flag(section, QStringLiteral("confcpf"));
    options.checkName = settings.flag(section, QStringLiteral("confNOME"));
    return options;
}

void saveImportOptions(Settings& settings, const ImportOptions& options)
{
    const QString section = Settings::config();
    settings.setText(section, QStringLiteral("Chave"), keyField(options.key));
    settings.setFlag(section, QStringLiteral("veriDig"), options.checkDigits);
    settings.setFlag(section, QStringLiteral("atungi"), options.takeNgi);
    settings.setFlag(section, QStringLiteral("cpfngi"), options.cpfToNgi);
    settings.setFlag(section, QStringLiteral("confcpf"), options.checkCpf);
    settings.setFlag(section, QStringLiteral("confNOME"), options.checkName);
}

Status checkImportOptions(const ImportOptions& options)
{
    // Only the ngi key restricts the other switches; keys na and cpf accept any combination.
    if (options.key != ImportKey::Ngi)
        return Status::success();
    if (options.takeNgi)
        return Status::failure(QStringLiteral("não pode atualizar ngi como chave"));
    if (options.cpfToNgi)
        return Status::failure(QStringLiteral("não pode atualizar ngi->cpf com chave ngi"));
    return Status::success();
}

} // namespace corvela::roster
