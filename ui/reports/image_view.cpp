#include "ui/reports/image_view.h"

#include "ui/reports/image_store.h"
#include "ui/forms/form_helpers.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lorvane::ui::reports {

void TThumbGallery::SetThumbIndex(int AIndex)
{
    if (AIndex == fThumbIndex)
        return;
    fThumbIndex = AIndex < 0 || AIndex >= ThumbCount() ? -1 : AIndex;
    ThumbIndexChanged();
}

int GridDimension(TGridLayout ALayout)
{
    static const int dims[] = {1, 2, 4, 8, 10};
    return dims[std::clamp(int(ALayout), 0, 4)];
}

TfmImageView::TfmImageView(const QImage& AGraphic, QWidget* AOwner) : TBaseForm(AOwner), fGraphic(AGraphic)
{
    init();
    fMenu->menuAction()->setVisible(false);
    fMenu->setEnabled(false);
    ConfigFormStorage(true, QStringLiteral("IMAGE_VIEWER"));
    refresh();
}

TfmImageView::TfmImageView(TThumbGallery* AGallery, QWidget* AOwner) : TBaseForm(AOwner), fGallery(AGallery)
{
    init();
    for (int i = 0; i < fGallery->ThumbCount(); ++i)
        fThumbs.append(QString());
    // The gallery is known before the settings load, so the saved layout applies to it.
    ConfigFormStorage(true, QStringLiteral("IMAGE_VIEWER"));
}

void TfmImageView::LoadFormParams()
{
    switch (GetFormParams(QStringLiteral("state"))->AsInteger()) {
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
    const int layout = HasThumbs() ? GetFormParams(QStringLiteral("layout"))->AsInteger() : 0;
    // A number out of range in the settings file falls back to one image.
    SetGridLayout(layout >= gl1x1 && layout <= gl10x10 ? TGridLayout(layout) : gl1x1);
}

void TfmImageView::SaveFormParams()
{
    if (HasThumbs())
        GetFormParams(QStringLiteral("layout"))->SetAsInteger(int(fGridLayout));
    const Qt::WindowStates state = windowState();
    GetFormParams(QStringLiteral("state"))
        ->SetAsInteger(state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0);
}

void TfmImageView::init()
{
    setWindowTitle(QStringLiteral("Visualizador de Imagens"));
    resize(622, 518);
    setFont(QFont(QStringLiteral("Verdana")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    fMenu = bar->addMenu(QStringLiteral("Exibir"));
    auto* group = new QActionGroup(this);
    const char* captions[] = {"1x1", "2x2", "4x4", "8x8", "10x10"};
    for (int i = 0; i < 5; ++i) {
        QAction* a = fMenu->addAction(QLatin1String(captions[i]));
        a->setCheckable(true);
        a->setData(i);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { SetGridLayout(TGridLayout(i)); });
    }
    layout->setMenuBar(bar);
    fGrid = new QTableWidget(this);
    fGrid->horizontalHeader()->hide();
    fGrid->verticalHeader()->hide();
    // Every cell takes an equal share of the grid, whatever its size.
    fGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fGrid->setShowGrid(false);
    fGrid->setFrameShape(QFrame::NoFrame);
    fGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(fGrid, 1);
    auto* nav = new QWidget(this);
    nav->setFixedHeight(23);
    fPrior = new QToolButton(nav);
    fPrior->setText(QStringLiteral("<< Anterior"));
    fPrior->setFixedSize(std::max(60, fPrior->sizeHint().width()), 22);
    fNext = new QToolButton(nav);
    fNext->setText(QStringLiteral("Próxima >>"));
    fNext->setFixedSize(std::max(60, fNext->sizeHint().width()), 22);
    layout->addWidget(nav);
    connect(fPrior, &QToolButton::clicked, this, &TfmImageView::PriorPage);
    connect(fNext, &QToolButton::clicked, this, &TfmImageView::NextPage);
    connect(fGrid, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (HasThumbs())
            fGallery->SetThumbIndex(col + fFirstThumb + row * fGrid->columnCount());
    });
    connect(fGrid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

bool TfmImageView::HasThumbs() const
{
    return fGallery && fGallery->ThumbCount() > 1;
}

bool TfmImageView::HasPriorPage() const
{
    return HasThumbs() && fFirstThumb > 0;
}

bool TfmImageView::HasNextPage() const
{
    return HasThumbs() && fFirstThumb + perPage() < fGallery->ThumbCount();
}

void TfmImageView::SetGridLayout(TGridLayout ALayout)
{
    fGridLayout = HasThumbs() ? ALayout : gl1x1;
    for (QAction* a : fMenu->actions())
        a->setChecked(a->data().toInt() == int(fGridLayout));
    if (fGallery) {
        const int idx = std::max(fGallery->ThumbIndex(), 0);
        fFirstThumb = perPage() * (idx / perPage());
    }
    clearCells();
    const int d = GridDimension(fGridLayout);
    fGrid->setRowCount(d);
    fGrid->setColumnCount(d);
    refresh();
}

void TfmImageView::clearCells()
{
    // Hidden at once: the view deletes them later, and until then they
    // would still show over the new cells.
    for (int r = 0; r < fGrid->rowCount(); ++r)
        for (int c = 0; c < fGrid->columnCount(); ++c)
            if (QWidget* w = fGrid->cellWidget(r, c)) {
                w->hide();
                fGrid->removeCellWidget(r, c);
            }
}

void TfmImageView::NextPage()
{
    if (!HasNextPage())
        return;
    fFirstThumb += perPage();
    refresh();
}

void TfmImageView::PriorPage()
{
    if (!HasPriorPage())
        return;
    fFirstThumb = std::max(0, fFirstThumb - perPage());
    refresh();
}

void TfmImageView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_PageDown)
        NextPage();
    else if (e->key() == Qt::Key_PageUp)
        PriorPage();
    else
        TBaseForm::keyPressEvent(e);
}

void TfmImageView::resizeEvent(QResizeEvent* e)
{
    TBaseForm::resizeEvent(e);
    layoutCells();
}

void TfmImageView::layoutCells()
{
    // The two buttons meet in the middle of the window.
    fPrior->move(width() / 2 - fPrior->width(), 0);
    fNext->move(width() / 2, 0);
}

void TfmImageView::updateButtons()
{
    fPrior->setVisible(HasPriorPage());
    fNext->setVisible(HasNextPage());
}

void TfmImageView::SetGraphicError(const QString& AText)
{
    fGraphicError = AText;
    refresh();
}

QImage TfmImageView::thumbImage(int index, QString& AError)
{
    const TThumb t = fGallery->Thumbs(index);
    const QString id = t.ID.isEmptyOrNull() ? QString() : t.ID.toString();
    if (id.isEmpty() || id == u"no_image")
        return TImageContainer::Instance().EmptyGraphic();
    QString& file = fThumbs[index];
    if (file.isEmpty() || file == u"no_image")
        file = TImageContainer::Instance().Download(t.ID.toInt64());
    if (file.isEmpty())
        return TImageContainer::Instance().EmptyGraphic();
    QString why;
    const auto g = LoadImageFile(file, &why);
    if (g)
        return g->Image;
    if (TImageContainer::Instance().ErrorGraphic().isNull())
        AError = UnreadableImageText(file, why);
    return TImageContainer::Instance().ErrorGraphic();
}

void TfmImageView::refresh()
{
    updateButtons();
    clearCells();
    const int d = GridDimension(fGridLayout);
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c) {
            const int index = c + fFirstThumb + r * d;
            QImage img;
            QString title;
            QString error;
            if (!fGallery) {
                img = fGraphic;
                error = fGraphicError;
            } else if (index < fGallery->ThumbCount()) {
                img = thumbImage(index, error);
                title = fGallery->Thumbs(index).Title;
            }
            auto* cell = new QWidget;
            auto* box = new QVBoxLayout(cell);
            box->setContentsMargins(4, 4, 4, 4);
            box->setSpacing(2);
            auto* label = new QLabel(cell);
            label->setAlignment(Qt::AlignCenter);
            label->setToolTip(title);
            if (!img.isNull()) {
                label->setPixmap(QPixmap::fromImage(img.scaled(std::max(16, 600 / d), std::max(16, 440 / d),
                                                               Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            } else if (!error.isEmpty()) {
                // An empty cell would leave the user wondering where the picture went.
                label->setText(error);
                label->setWordWrap(true);
            }
            box->addWidget(label, 1);
            if (!title.isEmpty()) {
                auto* caption = new QLabel(title, cell);
                QFont f = caption->font();
                f.setPointSize(7);
                f.setBold(true);
                caption->setFont(f);
                caption->setWordWrap(true);
                caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                box->addWidget(caption);
            }
            fGrid->setCellWidget(r, c, cell);
        }
    layoutCells();
}

void TImageContainer::Preview(const QString& AFile)
{
    QString why;
    const auto g = LoadImageFile(AFile, &why);
    auto* view = TBaseForm::Create<TfmImageView>(g ? g->Image : QImage());
    if (!g)
        view->SetGraphicError(UnreadableImageText(AFile, why));
    ShowFormModal(view);
}

void TImageContainer::Preview(const QImage& AGraphic)
{
    ShowFormModal(TBaseForm::Create<TfmImageView>(AGraphic));
}

int TImageContainer::Preview(TThumbGallery* AGallery)
{
    return ShowFormModal(TBaseForm::Create<TfmImageView>(AGallery));
}

} // namespace lorvane::ui::reports
