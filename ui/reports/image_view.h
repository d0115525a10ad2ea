#pragma once

#include "core/util/variant.h"
#include "ui/forms/base_form.h"

#include <QImage>
#include <QStringList>

class QTableWidget;
class QToolButton;
class QMenu;

namespace lorvane::ui::reports {

struct TThumb {
    core::Variant ID;
    QString Title;
};

// A source of thumbnails for the viewer.
class TThumbGallery {
public:
    virtual ~TThumbGallery() = default;
    virtual int ThumbCount() const = 0;
    virtual TThumb Thumbs(int AIndex) const = 0;
    int ThumbIndex() const { return fThumbIndex; }
    // An index outside the gallery becomes -1.
    void SetThumbIndex(int AIndex);

protected:
    virtual void ThumbIndexChanged() {}

private:
    int fThumbIndex = -1;
};

enum TGridLayout { gl1x1, gl2x2, gl4x4, gl8x8, gl10x10 };
int GridDimension(TGridLayout ALayout);

// "Visualizador de Imagens": one picture, or a gallery of thumbnails in
// pages of 1, 4, 16, 64 or 100 with paging buttons. Its layout and window
// state are kept per user under "IMAGE_VIEWER".
class TfmImageView : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmImageView(const QImage& AGraphic, QWidget* AOwner = nullptr);
    explicit TfmImageView(TThumbGallery* AGallery, QWidget* AOwner = nullptr);

    bool HasThumbs() const;
    bool HasPriorPage() const;
    bool HasNextPage() const;
    TGridLayout GridLayout() const { return fGridLayout; }
    void SetGridLayout(TGridLayout ALayout);
    int FirstThumb() const { return fFirstThumb; }
    void NextPage();
    void PriorPage();
    QToolButton* btNavPrior() const { return fPrior; }
    QToolButton* btNavNext() const { return fNext; }
    QMenu* miExibir() const { return fMenu; }
    // Shown in place of the single picture when it could not be read.
    void SetGraphicError(const QString& AText);

protected:
    void LoadFormParams() override;
    void SaveFormParams() override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void init();
    int perPage() const { return GridDimension(fGridLayout) * GridDimension(fGridLayout); }
    void updateButtons();
    void layoutCells();
    void refresh();
    void clearCells();
    // The thumbnail's picture; when its file cannot be read and the store
    // has no error picture, AError says why.
    QImage thumbImage(int index, QString& AError);

    QImage fGraphic;
    QString fGraphicError;
    TThumbGallery* fGallery = nullptr;
    TGridLayout fGridLayout = gl1x1;
    int fFirstThumb = 0;
    QStringList fThumbs;
    QTableWidget* fGrid = nullptr;
    QToolButton* fPrior = nullptr;
    QToolButton* fNext = nullptr;
    QMenu* fMenu = nullptr;
};

} // namespace lorvane::ui::reports
