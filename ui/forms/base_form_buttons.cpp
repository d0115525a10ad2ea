#include "ui/forms/base_form_buttons.h"

#include "core/util/dialog_service.h"
#include "ui/controls/drawers.h"
#include "ui/controls/mosaic.h"
#include "ui/forms/base_form.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

#include <memory>

// Buttons of standard names with their glyphs, the bottom band of buttons
// and the modal dialog built around a control.

namespace lorvane::ui {

namespace {

// The buttons of these names get their standard glyph, in this order.
struct StandardGlyph {
    const char* component;
    const char* glyph;
};
constexpr StandardGlyph standardGlyphs[] = {
    {"btApply", "APPLY"},   {"btDiscard", "DISCARD"}, {"btExecute", "EXECUTE"},
    {"btExit", "EXIT"},     {"btExport", "DOCEXPORT"}, {"btPrint", "PRINTER"},
    {"btSearch", "SEARCH"}, {"btSelect", "SELECT"},   {"btUndo", "UNDO"},
};

// Keeps a widget filling its parent, as a client-aligned control does.
class ClientAligner : public QObject {
public:
    ClientAligner(QWidget* AWidget, QWidget* AParent)
        : QObject(AWidget)
        , fWidget(AWidget)
    {
        AParent->installEventFilter(this);
        fWidget->setGeometry(AParent->rect());
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Resize && AWatched == fWidget->parentWidget())
            fWidget->setGeometry(static_cast<QWidget*>(AWatched)->rect());
        return false;
    }

private:
    QWidget* fWidget;
};

} // namespace

void SetStandardGlyphs(QObject* AForm)
{
    for (const StandardGlyph& entry : standardGlyphs)
        if (QObject* component = AForm->findChild<QObject*>(QLatin1String(entry.component)))
            SetControlGlyph(component, QLatin1String(entry.glyph));
}

void TBaseForm::AddBottomMosaic(QWidget* APanel)
{
    if (!APanel)
        return;
    APanel->setFixedHeight(46);
    auto* mosaic = new TUxHorzMosaic(APanel);
    mosaic->SetLeftSize(10);
    mosaic->SetRightSize(10);
    mosaic->SetTransparent(true);
    // The band's picture is optional: without it the band stays empty.
    const QString band = QStringLiteral("DFI_BOTTOM_ORANGE");
    if (HasImageResource(band))
        mosaic->SetBitmap(LoadImageResource(band));
    new ClientAligner(mosaic, APanel);
    // Painted under the panel's buttons, as a graphic control is.
    mosaic->lower();
    mosaic->show();
}

// ---------------------------------------------------------------------------
// A control shown modally

int ShowControlModal(const QString& ACaption, QWidget* AControl, const TModalButtons& AButtons)
{
    if (!AControl)
        return core::mrNone;
    auto dialog = std::make_unique<TBaseForm>(nullptr, TBaseForm::CreateNew);
    const bool wasVisible = !AControl->isHidden();
    const QPointer<QWidget> oldParent = AControl->parentWidget();
    const QRect oldBounds = AControl->geometry();
    const QPointer<QWidget> control(AControl);

    // Qt hides a widget that changes parents, so the parent goes back first,
    // then the bounds and the visibility.
    const auto restore = [&] {
        if (!control)
            return;
        control->setParent(oldParent);
        control->setGeometry(oldBounds);
        control->setVisible(wasVisible);
    };

    int result = core::mrNone;
    try {
        dialog->setWindowTitle(ACaption);
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        dialog->setFont(AControl->font());
        dialog->SetPosition(poScreenCenter);
        const int width = oldBounds.width();
        const int height = oldBounds.height();
        int clientHeight = height;
        AControl->setParent(dialog.get());
        AControl->setGeometry(0, 0, width, height);
        AControl->setVisible(true);
        if (!AButtons.isEmpty()) {
            auto* panel = new QFrame(dialog.get());
            panel->setFrameShape(QFrame::NoFrame);
            panel->setGeometry(0, height, width, 46);
            clientHeight += 42;
            const int count = int(AButtons.size());
            for (int i = 0; i < count; ++i) {
                const bool ok = AButtons.at(i) == mbOk;
                auto* button = new QPushButton(ok ? QStringLiteral("Ok") : QStringLiteral("Cancelar"), panel);
                button->setObjectName(ok ? QStringLiteral("btOk") : QStringLiteral("btCancel"));
                button->setGeometry(panel->width() - (count - i) * 106, 6, 100, panel->height() - 12);
                button->setAutoDefault(false);
                const int modalResult = ok ? core::mrOk : core::mrCancel;
                TBaseForm* form = dialog.get();
                QObject::connect(button, &QPushButton::clicked, form, [form, modalResult] { form->done(modalResult); });
                SetControlGlyph(button, ok ? QStringLiteral("APPLY") : QStringLiteral("DISCARD"));
            }
            dialog->AddBottomMosaic(panel);
        }
        dialog->resize(width, clientHeight);
        result = dialog->ShowModal();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

} // namespace lorvane::ui
