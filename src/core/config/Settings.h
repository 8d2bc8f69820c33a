#pragma once

#include "core/common/Result.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace corvela {

// The configuration file (INI): section "geral" for the installation, "config" for the operator's
// switches and "config" + client code for what is remembered per client. Every read falls back to
// the system's default for that key; every write reaches the file at once.
class Settings
{
public:
    explicit Settings(const QString& path);

    static QString general() { return QStringLiteral("geral"); }
    static QString config() { return QStringLiteral("config"); }
    static QString client(const QString& code) { return QStringLiteral("config") + code; }

    QString text(const QString& section, const QString& key) const;
    bool flag(const QString& section, const QString& key) const;
    int number(const QString& section, const QString& key) const;

    // A write that fails (read-only file, full disk) is kept in lastWrite() rather than returned:
    // the switch that changed still works for this run.
    void setText(const QString& section, const QString& key, const QString& value);
    void setFlag(const QString& section, const QString& key, bool value);
    void setNumber(const QString& section, const QString& key, int value);
    const Status& lastWrite() const { return m_lastWrite; }

    // The default of a key, looked up by section kind ("config" + code counts as client memory).
    static QString defaultValue(const QString& section, const QString& key);

    QString path() const;

private:
    void write(const QString& section, const QString& key, const QString& value);

    std::unique_ptr<QSettings> m_ini;
    Status m_lastWrite = Status::success();
};

} // namespace corvela
