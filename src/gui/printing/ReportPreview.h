#pragma once

#include "core/report/PreparedReport.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace corvela {

class Notifier;

// The print preview: the prepared pages one at a time, zoomed, with printing on any printer and
// saving as PDF. The operator prints from here, never straight from the panel.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    ReportPreview(report::PreparedReport prepared, QString title, Notifier& notifier,
                  QWidget* parent = nullptr);

    const report::PreparedReport& prepared() const { return m_prepared; }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int index);
    void setZoom(double zoom);
    void imprime();
    // Asks for the file when `path` is empty.
    void salvaPdf(const QString& path = {});

private:
    void render();

    report::PreparedReport m_prepared;
    QString m_title;
    Notifier& m_notifier;
    int m_page = 0;
    double m_zoom = 1.0;

    QScrollArea* m_scroll;
    QLabel* m_view;
    QLabel* m_pageLabel;
    QLabel* m_zoomLabel;
    QPushButton* m_previous;
    QPushButton* m_next;
};

} // namespace corvela
