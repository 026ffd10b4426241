/*
 * Builds the modal full-text search dialog and runs the search over the data module's plant texts.
 * Lines turns the memo into a list of terms. MemoChange and the event filter decide whether ENTER
 * breaks a line or presses Aceptar, and AceptarClick runs runSearch and then accepts. runSearch
 * folds the terms to upper case, writes them back into the memo and keeps their UTF-8 bytes in
 * m_terms. It then tags every plant the mirror visits with the result of matchBytes under the
 * any/all choice of OrAnd, while the bar tracks progress against the plant table's record count.
 */
#include "TFBuscar.h"

#include "common/AppContext.h"
#include "data/TDM.h"
#include "store/Table.h"
#include "text/TextFold.h"
#include "widgets/Toolkit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>

#include <cstring>

namespace reference {

TFBuscar::TFBuscar(QWidget *parent) : QDialog(parent)
{
    using namespace widgets;
    setObjectName(QStringLiteral("FBuscar"));
    setWindowTitle(QStringLiteral("Buscar"));
    setModal(true);
    setFixedSize(250, 243);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QVBoxLayout *root = vbox(this, 6, 4);
    Label1 = label("Label1", QStringLiteral("Escriba en cada renglón la palabra  o frase a buscar"), this);
    Label1->setWordWrap(true);
    root->addWidget(Label1);
    Memo = make<QPlainTextEdit>("Memo", this);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setTabChangesFocus(true);
    root->addWidget(Memo, 1);
    Barra = make<QProgressBar>("Barra", this);
    Barra->setTextVisible(false);
    Barra->setFixedHeight(12);
    // A range of 0..1 at value 0 shows an empty bar until runSearch sets the range from the record
    // count.
    Barra->setRange(0, 1);
    Barra->setValue(0);
    root->addWidget(Barra);
    OrAnd = make<QGroupBox>("OrAnd", this);
    OrAndGroup = new QButtonGroup(OrAnd);
    QVBoxLayout *modes = vbox(OrAnd, 4, 0);
    // Button ids 0 and 1 are the Mode values AnyOf and AllOf, so checkedId and button(mode)
    // convert directly between the group and Mode.
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(i == 0 ? QStringLiteral("Cualquiera (O)") : QStringLiteral("Todos (Y)"), OrAnd);
        r->setObjectName(QStringLiteral("OrAnd%1").arg(i));
        OrAndGroup->addButton(r, i);
        modes->addWidget(r);
    }
    // The dialog starts in all-terms mode.
    OrAndGroup->button(AllOf)->setChecked(true);
    root->addWidget(OrAnd);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    Aceptar = button("Aceptar", QStringLiteral("Buscar"), this);
    Limpiar = button("Limpiar", QStringLiteral("Limpiar"), this);
    Cancelar = button("Cancelar", QStringLiteral("Cancelar"), this);
    // Limpiar stays disabled until MemoChange finds text in the memo.
    Limpiar->setEnabled(false);
    Aceptar->setDefault(true);
    buttons->addWidget(Aceptar);
    buttons->addWidget(Limpiar);
    buttons->addWidget(Cancelar);
    root->addLayout(buttons);

    connect(Aceptar, &QPushButton::clicked, this, &TFBuscar::AceptarClick);
    connect(Limpiar, &QPushButton::clicked, this, &TFBuscar::LimpiarClick);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TFBuscar::MemoChange);
    // The filter lets ENTER in the memo press Aceptar whenever m_memoTakesReturn is false.
    Memo->installEventFilter(this);
    // Focus given to the dialog goes on to the memo.
    setFocusProxy(Memo);
}

void TFBuscar::ApplyEnglish()
{
    setWindowTitle(QStringLiteral("Search"));
    Label1->setText(QStringLiteral("Use different lines to type each word or phrase to search"));
    OrAndGroup->button(AnyOf)->setText(QStringLiteral("Anyone (Or)"));
    OrAndGroup->button(AllOf)->setText(QStringLiteral("Everyone (And)"));
    Aceptar->setText(QStringLiteral("Search"));
    Limpiar->setText(QStringLiteral("Clean"));
    Cancelar->setText(QStringLiteral("Cancel"));
}

TFBuscar::Mode TFBuscar::mode() const
{
    // Any id other than AnyOf reads as AllOf, including -1 when no button is checked.
    return OrAndGroup->checkedId() == AnyOf ? AnyOf : AllOf;
}

void TFBuscar::setMode(Mode mode)
{
    OrAndGroup->button(mode)->setChecked(true);
}

QStringList TFBuscar::Lines() const
{
    const QString text = Memo->toPlainText();
    if (text.isEmpty())
        return {};
    // Splitting "ab\ncd\n" gives "ab", "cd" and an empty string, and only that last empty entry is
    // dropped. So "ab\n\n" still yields "ab" and one empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TFBuscar::MemoChange()
{
    // Block numbers count from 0, so the cursor is on an existing term when its block is below the
    // term count. With "ab" and the cursor in it, 0 < 1 holds and ENTER breaks the line. After
    // "ab\n" the cursor is in block 1, 1 < 1 fails and ENTER searches. An empty memo gives 0 < 0,
    // so ENTER searches at once.
    const int line = Memo->textCursor().blockNumber();
    m_memoTakesReturn = line < Lines().size();
    Limpiar->setEnabled(!Memo->toPlainText().isEmpty());
}

void TFBuscar::LimpiarClick()
{
    Memo->clear();
    Memo->setFocus();
    // MemoChange runs here so that, with the memo now empty, ENTER searches again and Limpiar is
    // disabled.
    MemoChange();
}

void TFBuscar::FormShow()
{
    Memo->setFocus();
}

void TFBuscar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TFBuscar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter become a click on Aceptar and are swallowed. Any other key, or ENTER
        // while m_memoTakesReturn holds, reaches the memo.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_memoTakesReturn) {
            Aceptar->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFBuscar::MatchText(const QString &text) const
{
    // Reads the memo afresh and matches case-sensitively on QString with the terms as typed. A
    // memo with no lines matches nothing in AnyOf and everything in AllOf.
    const QStringList terms = Lines();
    if (mode() == AnyOf) {
        for (const QString &term : terms)
            if (text.contains(term))
                return true;
        return false;
    }
    for (const QString &term : terms)
        if (!text.contains(term))
            return false;
    return true;
}

bool TFBuscar::matchBytes(std::string_view text) const
{
    // UTF-8 keeps every character's bytes whole and distinct, so a byte match is a match of the
    // characters, and only at character boundaries.
    const auto found = [text](const std::string &term) {
        // An empty term counts as found. With m_terms empty, the loops below give false in AnyOf
        // and true in AllOf.
        return term.empty() || memmem(text.data(), text.size(), term.data(), term.size()) != nullptr;
    };
    if (mode() == AnyOf) {
        for (const std::string &term : m_terms)
            if (found(term))
                return true;
        return false;
    }
    for (const std::string &term : m_terms)
        if (!found(term))
            return false;
    return true;
}

void TFBuscar::AceptarClick()
{
    runSearch();
    accept();
}

void TFBuscar::runSearch()
{
    // Without a context or data module nothing happens, and the tags are not even cleared.
    if (!common::AppContext::exists() || !common::AppContext::current().DM)
        return;
    data::TDM &dm = *common::AppContext::current().DM;
    // Tags are cleared before the empty-memo check, so a search with an empty memo leaves every
    // plant untagged.
    dm.Tags.Clear();
    QStringList lines = Lines();
    if (lines.isEmpty())
        return;
    // Empty lines go; a line of blanks is a term and stays.
    lines.removeIf([](const QString &line) { return line.isEmpty(); });
    for (QString &line : lines)
        line = text::FoldUpper(line);
    // Writing the folded terms back shows what was searched, and it fires textChanged, so
    // MemoChange runs again.
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    m_terms.clear();
    for (const QString &line : std::as_const(lines))
        m_terms.push_back(line.toStdString());

    // The dialog's own handle on the plant table counts every record, whatever the list shows; the
    // texts themselves come from the data module's mirror of the table, kept in step with every post.
    store::Table plants(*common::AppContext::current().session, QStringLiteral("Plantas.DB"));
    plants.open();
    const int count = plants.recordCount();
    // The max with 1 keeps the range valid when the table has no records.
    Barra->setRange(0, std::max(count, 1));
    Barra->setValue(0);
    const bool english = common::AppContext::current().EnglishMode;
    data::PlantMirror &mirror = dm.plantMirror();
    // The bar is repainted about a hundred times, not once a record: the search runs inside this
    // handler and painting would cost more than the search.
    const int repaintEvery = std::max(count / 100, 1);
    int done = 0;
    mirror.forEachText(english, [&](qint64 key, std::string_view text) {
        // Every plant the mirror visits gets a tag, true or false, under its mirror key.
        dm.Tags.SetTag(int(key), matchBytes(text));
        // With 2500 records this fires every 25th record. Below 200 records count / 100 is 0 or 1,
        // so it fires on every record.
        if (++done % repaintEvery == 0) {
            // The value is clamped in case the mirror visits more texts than the table counted.
            Barra->setValue(std::min(done, Barra->maximum()));
            Barra->repaint();
        }
    });
    plants.close();
    // The bar is emptied again, ready for the next search.
    Barra->setValue(0);
}

} // namespace reference
