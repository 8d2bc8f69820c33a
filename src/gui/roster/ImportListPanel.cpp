/*
 * Takes a pasted list through two steps: verifica checks it against the target table, recolours
 * each line and keeps the check, and importa writes the new lines together with the four
 * complementary fields. Any edit of the text drops the kept check and disables import, so only a
 * list that was checked and left unchanged can be written. The recolouring is kept from counting
 * as an edit by the m_colouring flag.
 */
#include "gui/roster/ImportListPanel.h"

#include "core/notify/Notifier.h"
#include "core/roster/import/ImportOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace corvela {

ImportListPanel::ImportListPanel(data::DataModule& module, Settings& settings, Notifier& notifier,
                                 QWidget* parent)
    : QWidget(parent), m_module(module), m_settings(settings), m_notifier(notifier),
      m_list(new QPlainTextEdit(this)), m_fr(new QLineEdit(this)), m_gr(new QLineEdit(this)),
      m_sl(new QLineEdit(this)), m_course(new QLineEdit(this)),
      m_paste(new QPushButton(QStringLiteral("colar"), this)),
      m_clear(new QPushButton(QStringLiteral("limpa"), this)),
      m_check(new QPushButton(QStringLiteral("verifica"), this)),
      m_import(new QPushButton(QStringLiteral("Importa"), this)), m_status(new QLabel(this))
{
    // The complementary fields start from defaults derived from today's date and may be edited
    // before importing.
    const roster::ListFields defaults = roster::defaultListFields(QDate::currentDate());
    m_fr->setText(defaults.fr);
    m_gr->setText(defaults.gr);
    m_sl->setText(defaults.sl);
    m_course->setText(defaults.curso);
    // Nothing can be imported before a check.
    m_import->setEnabled(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("FR"), m_fr);
    fields->addRow(QStringLiteral("GR"), m_gr);
    fields->addRow(QStringLiteral("SL"), m_sl);
    fields->addRow(QStringLiteral("CURSO"), m_course);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_paste, m_clear, m_check, m_import})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("copiar e colar lista de nomes   ( verde: novos        vermelho: repetidos  )"),
        this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    layout->addWidget(new QLabel(QStringLiteral("campos complementares"), this));
    layout->addLayout(fields);

    connect(m_paste, &QPushButton::clicked, this,
            [this] { m_list->setPlainText(QApplication::clipboard()->text()); });
    connect(m_clear, &QPushButton::clicked, m_list, &QPlainTextEdit::clear);
    connect(m_check, &QPushButton::clicked, this, &ImportListPanel::verifica);
    connect(m_import, &QPushButton::clicked, this, &ImportListPanel::importa);
    connect(m_list, &QPlainTextEdit::textChanged, this, &ImportListPanel::listEdited);
}

void ImportListPanel::listEdited()
{
    // A list changed after its check must be checked again before it can go in.
    if (m_colouring)
        return;
    m_checked.reset();
    m_import->setEnabled(false);
}

void ImportListPanel::verifica()
{
    // Uses the table of the last target set through setTarget.
    auto checked = roster::checkList(m_module, m_target.table, m_list->toPlainText());
    if (!checked) {
        m_notifier.aviso({Notice::Error, checked.error(), Notice::Glance});
        return;
    }
    QStringList texts;
    QList<bool> repeated;
    for (const roster::ListLine& line : checked.value().lines) {
        texts << line.text;
        repeated << line.repeated;
    }
    showChecked(texts, repeated);
    m_status->setText(checked.value().status().join(QStringLiteral("   ")));
    // A list whose lines are all repeated cannot be imported.
    m_import->setEnabled(checked.value().newCount() > 0);
    m_checked = checked.value();
}

void ImportListPanel::showChecked(const QStringList& texts, const QList<bool>& repeated)
{
    m_colouring = true;
    // Rewriting the text fires textChanged; m_colouring makes listEdited ignore it.
    m_list->setPlainText(texts.join(u'\n'));
    QTextBlock block = m_list->document()->firstBlock();
    // Line i of the rewritten text matches entry i of repeated; the loop stops at whichever runs
    // out first.
    for (int i = 0; i < repeated.size() && block.isValid(); ++i, block = block.next()) {
        QTextCursor cursor(block);
        cursor.select(QTextCursor::LineUnderCursor);
        QTextCharFormat format;
        format.setForeground(repeated.at(i) ? QColor(220, 0, 0) : QColor(0, 128, 0));
        cursor.setCharFormat(format);
    }
    m_colouring = false;
}

void ImportListPanel::importa()
{
    if (!m_checked)
        return;
    const roster::ListFields fields{m_fr->text(), m_gr->text(), m_sl->text(), m_course->text()};
    // Invalid complementary fields stop the import before anything is written.
    if (const Status valid = roster::checkListFields(fields); !valid) {
        m_notifier.aviso({Notice::Error, valid.error(), Notice::Glance});
        return;
    }
    // Read at import time from the same import options that the sheet import saves.
    const bool cpfToNgi = roster::importOptions(m_settings).cpfToNgi;
    auto added = roster::importList(m_module, m_target, *m_checked, fields, cpfToNgi);
    if (!added) {
        m_notifier.aviso({Notice::Error, added.error(), Notice::ShortRead});
        return;
    }
    const QStringList left = m_checked->leftAfterImport();
    // Setting the leftover text fires listEdited with m_colouring off, so the kept check is
    // dropped and the remaining lines must be checked again.
    m_list->setPlainText(left.join(u'\n'));
    m_status->clear();
    m_notifier.avisoModal(QStringLiteral("importou ") + QString::number(added.value()) +
                              QStringLiteral(" novos cadastros"),
                          QStringLiteral("aviso"));
    emit imported();
}

} // namespace corvela
