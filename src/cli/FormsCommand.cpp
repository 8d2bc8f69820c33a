/*
 * Implements "forms list" and "forms generate". List prints one tab-separated line per shipped
 * form. Generate builds each shipped form's layout and reading template and saves both into a
 * folder, with the package sealed by the installation's report key. Generation stops at the first
 * form that fails to build or save, and files already written for earlier forms stay. Only the
 * three argument shapes matched in forms() are accepted.
 */
#include "cli/Commands.h"
#include "core/common/SaveFile.h"
#include "core/forms/ShippedForms.h"
#include "core/templates/TemplateBuilder.h"
#include "core/templates/TemplatePackage.h"

#include <QDir>

#include <cstdio>

namespace corvela::cli {

namespace {

int list()
{
    // The columns are name, ref, then tp() and mx() as they come.
    for (const forms::ShippedForm& form : forms::shippedForms())
        std::printf("%s\t%s\t%s\t%d\n", qUtf8Printable(form.name), qUtf8Printable(form.ref),
                    qUtf8Printable(form.tp()), form.mx());
    return 0;
}

// Each form as its layout (ref.json) and its reading-template package (ref.pdr).
int generate(const QString& folder)
{
    // The key is checked before the folder is made, so a missing keys file creates nothing.
    auto key = installedKey(QStringLiteral("report"));
    if (!key)
        return fail(key.error());
    const QDir out(folder);
    // mkpath of "." makes the folder and any parents, and also succeeds when they already exist.
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("não cria a pasta ") + folder);
    for (const forms::ShippedForm& form : forms::shippedForms()) {
        auto generated = templates::generateForm(form);
        if (!generated)
            return fail(generated.error());
        const QString layoutPath = out.filePath(form.ref + QStringLiteral(".json"));
        const QString packagePath = out.filePath(form.ref + QStringLiteral(".pdr"));
        if (!saveWholeFile(layoutPath, generated.value().layout))
            return fail(QStringLiteral("não grava ") + layoutPath);
        if (!saveWholeFile(packagePath,
                           templates::packTemplate(generated.value().readingTemplate, key.value())))
            return fail(QStringLiteral("não grava ") + packagePath);
    }
    return 0;
}

} // namespace

int forms(const QStringList& args)
{
    const QString help = QStringLiteral("corvela-cli forms list | forms generate [--out PASTA]");
    if (args == QStringList{QStringLiteral("list")})
        return list();
    if (args == QStringList{QStringLiteral("generate")})
        return generate(QStringLiteral("."));
    if (args.size() == 3 && args.at(0) == u"generate" && args.at(1) == u"--out")
        return generate(args.at(2));
    return usage(help);
}

} // namespace corvela::cli
