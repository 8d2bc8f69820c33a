#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::templates {

// One template of the store (`relatoriosON`): a report layout or an answer-sheet form.
struct TemplateRow
{
    QString cod;  // owner: "geral", "extra" or a client code
    QString caso; // family: "coord", "bole", "extra", or a sheet family
    QString nome;
    QString tp;  // form type of a sheet: "A4Q" ... "A6B"
    QString ref; // the reading template that matches a sheet form
    int mx = 0;  // questions a sheet form holds
    QString b;   // "B" for blank forms
    QString t;   // "R" for round marks
    QString pp;  // sheets per page
    QString relatorio;
    QByteArray massa; // the packed layout
};

// A line of the form list of the print panel.
struct FormListing
{
    QString cod;
    QString caso;
    QString nome;
    QString ref;
    int mx = 0;
};

// What the print panel takes from the chosen form.
struct FormInfo
{
    QString cod;
    QString caso;
    QString nome;
    QString tp;
    int mx = 0;
    QString pp;
    QString ref;
};

// The template store of the main database: report layouts and sheet forms in `relatoriosON`, reading
// templates in `padrao`. Fetched layouts are cached as files named after their version stamp, so a
// template is downloaded once per version.
class TemplateStore
{
public:
    // Layouts are cached in the installation's root folder and opened with its report key.
    explicit TemplateStore(const InstallationContext& installation);

    // Adds the columns that stores made by older versions lack.
    Status ensureTable();
    // Inserts the template, replacing the one with the same owner, family and name, under a fresh
    // version stamp; returns the stamp.
    Result<QString> saveTemplate(const TemplateRow& row);
    // Sheet forms of this client (and "geral") that hold at least `questionCount` questions, blank or
    // personalised, round or rectangular marks, by name.
    Result<QList<FormListing>> listForms(const QString& clientCode, int questionCount, bool blank,
                                         bool round);
    Result<std::optional<FormInfo>> formInfo(const QString& name);
    // The layout of a template: from the cache file of its version when there is one, else from the
    // store (then cached). Asking again for the name fetched last returns it without reading anything.
    Result<QByteArray> pegaRelaWeb(const QString& owner, const QString& kind, const QString& name);
    // Publishes a reading-template package under its reference, replacing an older one.
    Status savePadrao(const QString& ref, const QByteArray& package);

private:
    Status replaceRow(const QString& deleteSql, const QVariantList& keys, const QString& insertSql,
                      const QVariantList& values);

    data::DataModule& m_module;
    Notifier& m_notifier;
    QString m_cacheFolder;
    QByteArray m_key;
    QString m_lastName;
    QByteArray m_lastLayout;
};

} // namespace corvela::templates
