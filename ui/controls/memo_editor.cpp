#include "ui/controls/memo_editor.h"

#include "data/field.h"
#include "core/util/dialog_service.h"
#include "ui/controls/ux_memo.h"
#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvane::ui {

TfmMemoEditor::TfmMemoEditor(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("fmMemoEditor"));
    // A sizeable tool window: no task-bar entry, a thin caption.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setFont(QFont(QStringLiteral("Lucida Sans Unicode")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mmEditor = new TUxMemo(this);
    mmEditor->setObjectName(QStringLiteral("mmEditor"));
    layout->addWidget(mmEditor, 1);
    pnBottom = new QWidget(this);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    pnBottom->setFixedHeight(24);
    layout->addWidget(pnBottom);
    btOk = new QPushButton(QStringLiteral("Ok"), pnBottom);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setGeometry(166, 3, 75, 21);
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancelar"), pnBottom);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(247, 3, 75, 21);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(mmEditor, btOk);
    mmEditor->setFocus();
}

TfmMemoEditor::~TfmMemoEditor() = default;

bool TfmMemoEditor::Popup(core::Field* AField, int X, int Y, bool ACanEdit)
{
    if (!AField)
        return false;
    TfmMemoEditor editor(QApplication::activeWindow());
    editor.setWindowTitle(AField->DisplayLabel());
    editor.mmEditor->setReadOnly(!ACanEdit);
    const QString original = AField->AsString();
    editor.mmEditor->SetText(original);
    editor.pnBottom->setVisible(ACanEdit);
    editor.resize(330, 125);
    // Kept on the screen: moved left and up when it would pass the edges.
    const QRect area = ScreenWorkArea();
    if (X + editor.width() > area.right() + 1)
        X = area.right() + 1 - editor.width();
    if (Y + editor.height() > area.bottom() + 1)
        Y = area.bottom() + 1 - editor.height();
    editor.setAttribute(Qt::WA_ShowWithoutActivating);
    editor.move(X, Y);
    const int result = core::DialogService().ExecModal(&editor);
    if (result != core::mrOk || !ACanEdit)
        return false;
    // The editor works in "\n"; a text stored with CR LF keeps its line
    // breaks, so saving an untouched memo changes nothing in the database.
    QString text = editor.mmEditor->Text();
    if (original.contains(QLatin1String("\r\n")))
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    AField->SetAsString(text);
    return true;
}

} // namespace lorvane::ui
