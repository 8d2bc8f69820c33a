/*
 * Shows a reading template in read-only widgets: twelve line edits for header fields, a regions
 * grid and a grains grid. The panel holds its own ReadingTemplate copy. setTemplate copies the
 * given template, resets its grain table to objTable(), and refreshes the edits and both grids. A
 * double click on a region row makes the copy open that region's grains through abreObj. fill
 * rebuilds a grid from a MemTable on every call and skips Blob fields. Errors from opening grains
 * land in the error label, which setTemplate clears.
 */
#include "gui/reading/diagnostics/TemplatePanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvela {

namespace {

// name is both the edit's object name and the field looked up in memPadrao; caption is the UTF-8
// form label; initial is shown until a template supplies a value.
struct HeaderField
{
    const char* name;
    const char* caption;
    const char* initial;
};

// The values shown before any template is open are those of the usual 200 dpi sheet.
constexpr HeaderField kHeaderFields[] = {
    {"graoW", "grão largura", "15"},
    {"graoH", "grão altura", "10"},
    {"dpi", "dpi", "200"},
    {"n", "N", "0"},
    {"t", "T", "0"},
    {"nt", "marcas T", "0"},
    {"q", "Q", "0"},
    {"nq", "marcas Q", "0"},
    {"p", "P", "0"},
    {"np", "marcas P", "0"},
    {"e", "E", "0"},
    {"ne", "marcas E", "0"},
};

// Grids are for display only: no editing, and one whole row selected at a time.
QTableWidget* grid(QWidget* parent, const QString& name)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// Blobs are left out: a region's grains are what the second grid is for.
void fill(QTableWidget* grid, const MemTable& table)
{
    // columns maps each grid column to a table field index, because skipped Blob fields leave
    // gaps. For example, fields 0, 1 (Blob) and 2 become grid columns 0 and 1, which read fields 0
    // and 2.
    QList<int> columns;
    QStringList captions;
    for (int f = 0; f < table.fieldCount(); ++f) {
        if (table.fields().at(f).type == FieldType::Blob)
            continue;
        columns << f;
        captions << table.fields().at(f).name;
    }
    // clear() drops items and header labels, so a table with fewer fields or rows leaves nothing
    // behind from the previous fill.
    grid->clear();
    grid->setColumnCount(int(columns.size()));
    grid->setHorizontalHeaderLabels(captions);
    grid->setRowCount(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row)
        for (int c = 0; c < columns.size(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(table.value(row, columns.at(c)).toString()));
}

} // namespace

TemplatePanel::TemplatePanel(QWidget* parent)
    : QWidget(parent), m_regions(grid(this, QStringLiteral("Gmodelo"))),
      m_grains(grid(this, QStringLiteral("Gobj"))), m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("Pmodelo"));
    m_error->setObjectName(QStringLiteral("Lerro"));
    auto* form = new QFormLayout;
    for (const HeaderField& field : kHeaderFields) {
        auto* edit = new QLineEdit(QString::fromLatin1(field.initial), this);
        edit->setObjectName(QString::fromLatin1(field.name));
        edit->setReadOnly(true);
        form->addRow(QString::fromUtf8(field.caption), edit);
        m_header.insert(QString::fromLatin1(field.name), edit);
    }
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_regions, 2);
    grids->addWidget(m_grains, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(grids, 1);
    layout->addWidget(m_error);
    // Before any template is set, both grids are built from the tables of the default-constructed
    // member.
    fill(m_grains, m_template.memObj);
    fill(m_regions, m_template.memModelo);
    // Only double clicks on the regions grid open grains; the column clicked is ignored.
    connect(m_regions, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showGrains(row); });
}

void TemplatePanel::setTemplate(const templates::ReadingTemplate* readingTemplate)
{
    if (!readingTemplate)
        return;
    m_template = *readingTemplate;
    // Whatever grains the source template had open are replaced with objTable(), so the grains
    // grid does not start on the reader's current region.
    m_template.memObj = templates::ReadingTemplate::objTable();
    m_error->clear();
    const MemTable& header = m_template.memPadrao;
    // Only row 0 of the header is read. An empty header, a missing field or a null value leaves
    // the edit's previous text, which can come from an earlier template rather than from the
    // initial values.
    if (!header.isEmpty())
        for (auto it = m_header.cbegin(); it != m_header.cend(); ++it) {
            const int field = header.fieldIndex(it.key());
            if (field >= 0 && !header.isNull(0, field))
                it.value()->setText(header.value(0, field).toString());
        }
    fill(m_regions, m_template.memModelo);
    fill(m_grains, m_template.memObj);
}

void TemplatePanel::showGrains(int regionRow)
{
    const Status opened = m_template.abreObj(regionRow);
    // On failure the grains table is reset, so the grid never keeps an earlier region's grains
    // under a new error. Success clears the label.
    if (!opened)
        m_template.memObj = templates::ReadingTemplate::objTable();
    m_error->setText(opened ? QString() : opened.error());
    fill(m_grains, m_template.memObj);
}

QString TemplatePanel::headerValue(const QString& field) const
{
    const QLineEdit* edit = m_header.value(field);
    return edit ? edit->text() : QString();
}

QString TemplatePanel::errorText() const
{
    return m_error->text();
}

} // namespace corvela
