#pragma once

#include "core/memtable/MemTable.h"
#include "core/report/ReportData.h"

#include <QImage>
#include <QString>

#include <functional>

namespace corvela::printing {

// A template of the companion documents in the store: owner, family and name.
struct CompanionTemplate
{
    QString owner;
    QString family;
    QString name;
};

// The documents printed beside the answer sheets: the name ticket ("filipeta") that tells each
// student which sheet is theirs, and the attendance lists, with or without photos.
class CompanionPrint
{
public:
    // "Imprime com Cadastro." takes every roster row on screen, by name; "Imprime em branco." gives
    // empty tickets to fill in by hand.
    static CompanionPrint nameTicket(const MemTable* roster, bool withRoster, const QString& sheetName);
    // The roster rows on screen when sheets are personalised, else `copies` rows numbered 1..n.
    static CompanionPrint attendance(const MemTable* roster, bool personalised, int copies,
                                     const QString& projectName, QChar letter);

    static CompanionTemplate nameTicketTemplate();
    static CompanionTemplate attendanceTemplate(bool withPhoto);
    // Tickets left blank to be filled in by hand.
    static constexpr int BlankTickets = 50;

    static QString studentSource() { return QStringLiteral("XCADA"); }
    const MemTable& students() const { return m_students; }
    void setStudent(int row) { m_student = row; }
    QString value(const QString& name) const;
    // The student's photo for the "foto" pictures of the list with photos.
    void setPhotos(std::function<QImage(const MemTable& students, int row)> photo)
    {
        m_photo = std::move(photo);
    }
    QImage picture(const QString& objectName) const;

    // The callbacks refer to this object, which must outlive the preparation.
    report::DataSources sources() const { return {{studentSource(), &m_students}}; }
    report::ReportCallbacks callbacks();

private:
    enum class Document
    {
        NameTicket,
        Attendance
    };
    CompanionPrint(Document document, MemTable students);

    Document m_document;
    MemTable m_students;
    QString m_sheetName;
    QString m_projectName;
    QChar m_letter;
    int m_student = 0;
    std::function<QImage(const MemTable&, int)> m_photo;
};

} // namespace corvela::printing
