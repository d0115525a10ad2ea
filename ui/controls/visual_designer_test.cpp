#include "ui/controls/visual_designer.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace lorvane::ui;

namespace {

// Counts the change reports of a set and remembers their senders.
struct ChangeLog {
    std::vector<TContents*> senders;
    TContentsNotify handler()
    {
        return [this](TContents* ASender) { senders.push_back(ASender); };
    }
};

} // namespace

TEST(VisualDesignerColor, TColorNumbersMapToQColorAndBack)
{
    // $00BBGGRR: the low byte is red.
    EXPECT_EQ(TColorToQColor(0x00FF3333), QColor(0x33, 0x33, 0xFF));
    EXPECT_EQ(TColorToQColor(0x002B70FF), QColor(0xFF, 0x70, 0x2B));
    EXPECT_EQ(QColorToTColor(QColor(0xFF, 0x70, 0x2B)), 0x002B70FFu);
    EXPECT_FALSE(TColorToQColor(clNoneValue).isValid());
    EXPECT_EQ(QColorToTColor(clNone), clNoneValue);
}

TEST(VisualDesigner, DefaultsAreTheSchemeColours)
{
    TVisualDesigner designer;
    TButtonContents* b = designer.ButtonContents();
    TCaptionContents* c = designer.CaptionContents();
    TWindowContents* w = designer.WindowContents();
    struct Row {
        const char* name;
        QColor actual;
        quint32 expected;
    };
    const Row rows[] = {
        {"Button.Face", b->FaceColor(), 0x00FAE8D8},
        {"Button.FlatFace", b->FlatFaceColor(), 0x00EFD0C4},
        {"Button.DisableFace", b->DisableFaceColor(), 0x00F7DBC1},
        {"Button.Border", b->BorderColor(), 0x00787878},
        {"Button.ActiveBorder", b->ActiveBorderColor(), 0x00000000},
        {"Button.FlatBorder", b->FlatBorderColor(), 0x00FF3333},
        {"Button.Light", b->LightColor(), 0x00FEF9F3},
        {"Button.Shadow", b->ShadowColor(), 0x00F3D6BA},
        {"Button.Font.Defocused", b->FontContents()->DefocusedColor(), 0x00000000},
        {"Button.Font.Focused", b->FontContents()->FocusedColor(), 0x00FF3333},
        {"Button.Font.Flated", b->FontContents()->FlatedColor(), 0x002B70FF},
        {"Button.Font.Disabled", b->FontContents()->DisabledColor(), 0x00E7954B},
        {"Caption.Light", c->LightColor(), 0x00FEF9F3},
        {"Caption.Shadow", c->ShadowColor(), 0x00F7DCC4},
        {"Caption.Brush.Default", c->BrushContents()->DefaultColor(), 0x00F9ECE5},
        {"Caption.Brush.GradEnd", c->BrushContents()->GradEndColor(), 0x00FFEBD9},
        {"Caption.Brush.GradStart", c->BrushContents()->GradStartColor(), 0x00FFCB9B},
        {"Caption.Font.Defocused", c->FontContents()->DefocusedColor(), 0x00000000},
        {"Caption.Font.Focused", c->FontContents()->FocusedColor(), 0x00FF3333},
        {"Caption.Font.Flated", c->FontContents()->FlatedColor(), 0x002B70FF},
        {"Caption.Font.Disabled", c->FontContents()->DisabledColor(), 0x00888888},
        {"Window.Defocused", w->DefocusedColor(), 0x00F6F6F6},
        {"Window.Focused", w->FocusedColor(), 0x00E9E9D6},
        {"Window.Flated", w->FlatedColor(), 0x00FFC488},
        {"Window.Disabled", w->DisabledColor(), 0x00EEEEEE},
        {"Window.Font.Focused", w->FontContents()->FocusedColor(), 0x0031311A},
        {"Window.Font.Flated", w->FontContents()->FlatedColor(), 0x00E60000},
        {"Window.Font.Disabled", w->FontContents()->DisabledColor(), 0x00A3A3A3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QColorToTColor(row.actual), row.expected) << row.name;
    EXPECT_EQ(c->BrushContents()->Style(), Qt::SolidPattern);
    // The window text is the system's colour.
    EXPECT_EQ(w->FontContents()->DefocusedColor(), QGuiApplication::palette().color(QPalette::WindowText));
}

TEST(VisualDesigner, WritingADifferentColourReportsOnceAndTheSameColourNever)
{
    TButtonContents set;
    ChangeLog log;
    set.SetOnChange(log.handler());

    set.SetFaceColor(QColor(1, 2, 3));
    ASSERT_EQ(log.senders.size(), 1u);
    EXPECT_EQ(log.senders[0], &set);
    EXPECT_EQ(set.FaceColor(), QColor(1, 2, 3));
    EXPECT_EQ(set.GetColor(0), QColor(1, 2, 3));

    set.SetFaceColor(QColor(1, 2, 3));
    EXPECT_EQ(log.senders.size(), 1u);

    // Each colour is its own entry.
    set.SetShadowColor(QColor(1, 2, 3));
    EXPECT_EQ(log.senders.size(), 2u);
    EXPECT_EQ(set.FaceColor(), QColor(1, 2, 3));
    EXPECT_EQ(set.GetColor(7), QColor(1, 2, 3));
    EXPECT_FALSE(set.GetColor(1).isValid());

    // Setting "no colour" over a colour is a change too.
    set.SetFaceColor(clNone);
    EXPECT_EQ(log.senders.size(), 3u);
    EXPECT_FALSE(set.FaceColor().isValid());
}

TEST(VisualDesigner, BrushStyleReportsOnlyRealChanges)
{
    TBrushContents brush;
    ChangeLog log;
    brush.SetOnChange(log.handler());
    brush.SetStyle(Qt::SolidPattern);
    EXPECT_TRUE(log.senders.empty());
    brush.SetStyle(Qt::NoBrush);
    EXPECT_EQ(log.senders.size(), 1u);
    EXPECT_EQ(brush.Style(), Qt::NoBrush);
}

TEST(VisualDesigner, NestedSetsReportTheirChangesAsTheOwningSet)
{
    TVisualDesigner designer;
    ChangeLog buttons, captions, windows;
    designer.ButtonContents()->SetOnChange(buttons.handler());
    designer.CaptionContents()->SetOnChange(captions.handler());
    designer.WindowContents()->SetOnChange(windows.handler());

    designer.ButtonContents()->FontContents()->SetFocusedColor(QColor(9, 9, 9));
    ASSERT_EQ(buttons.senders.size(), 1u);
    EXPECT_EQ(buttons.senders[0], designer.ButtonContents());

    designer.CaptionContents()->BrushContents()->SetGradEndColor(QColor(8, 8, 8));
    designer.CaptionContents()->FontContents()->SetDisabledColor(QColor(7, 7, 7));
    ASSERT_EQ(captions.senders.size(), 2u);
    EXPECT_EQ(captions.senders[0], designer.CaptionContents());
    EXPECT_EQ(captions.senders[1], designer.CaptionContents());

    // The same value through a nested set reports nothing anywhere.
    designer.WindowContents()->FontContents()->SetFlatedColor(TColorToQColor(0x00E60000));
    EXPECT_TRUE(windows.senders.empty());
    EXPECT_EQ(buttons.senders.size(), 1u);
}

TEST(VisualDesigner, ASetWithoutColoursReadsNoColourAndIgnoresWrites)
{
    TContents empty;
    ChangeLog log;
    empty.SetOnChange(log.handler());
    EXPECT_FALSE(empty.GetColor(0).isValid());
    empty.SetColor(0, QColor(1, 1, 1));
    EXPECT_TRUE(log.senders.empty());

    TFontContents font;
    font.SetOnChange(log.handler());
    font.SetColor(4, QColor(1, 1, 1)); // past the four font colours
    font.SetColor(-1, QColor(1, 1, 1));
    EXPECT_TRUE(log.senders.empty());
    EXPECT_FALSE(font.GetColor(4).isValid());
}

TEST(VisualDesigner, ProcessWideSchemeLastsUntilReset)
{
    ResetDefaultVisualDesigner();
    TVisualDesigner* first = DefaultVisualDesigner();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DefaultVisualDesigner(), first);
    first->ButtonContents()->SetFaceColor(QColor(1, 2, 3));
    StartVisualDesigner(); // already there: keeps it
    EXPECT_EQ(DefaultVisualDesigner()->ButtonContents()->FaceColor(), QColor(1, 2, 3));

    ResetDefaultVisualDesigner();
    EXPECT_EQ(QColorToTColor(DefaultVisualDesigner()->ButtonContents()->FaceColor()), 0x00FAE8D8u);
    ResetDefaultVisualDesigner();
}
