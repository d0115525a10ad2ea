#include "ui/reports/frx_project.h"

#include "core/util/dialog_service.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lorvane::ui::reports;
using lorvane::core::Variant;

namespace {

// A few customer names, as a report query returns them.
class Names : public MemoryDataSource {
public:
    explicit Names(bool* destroyed = nullptr) : fDestroyed(destroyed)
    {
        addField({QStringLiteral("NOME"), QStringLiteral("Nome")});
        for (const char* n : {"Ana", "Bruno", "Carla"})
            addRow({Variant(QString::fromLatin1(n))});
    }
    ~Names() override
    {
        if (fDestroyed)
            *fDestroyed = true;
    }

private:
    bool* fDestroyed;
};

MemoView* addMemo(ReportBand* band, const QString& text)
{
    auto* m = new MemoView(band);
    m->Text = text;
    m->Width = 120;
    m->Height = band->Height;
    return m;
}

// The report as its plain-text export reads.
QString txtOf(TfrxProject& p)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.txt"));
    if (!p.SaveAs(file))
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Where each text first appears in the output; -1 when it is missing.
QList<qsizetype> positions(const QString& text, const QStringList& parts)
{
    QList<qsizetype> at;
    for (const QString& p : parts)
        at << text.indexOf(p);
    return at;
}

// A page with a data band over the names, each row "Cliente <name>".
struct NamesReport {
    Names data;
    TfrxProject p;
    ReportPage* page;
    ReportBand* dataBand;
    NamesReport()
    {
        p.SetReportDataSet(QStringLiteral("dsNomes"), &data);
        page = p.CreateDefaultPage();
        dataBand = page->addBand(BandType::MasterData, 6, QStringLiteral("MasterData1"));
        dataBand->DataSetName = QStringLiteral("dsNomes");
        addMemo(dataBand, QStringLiteral("Cliente [NOME]"));
    }
};

} // namespace

TEST(FrxProject, FindersTellFoundFromMissing)
{
    TfrxDataReport r;
    struct Case {
        const char* name;
        bool band, memo, component;
    };
    const Case cases[] = {
        {"MasterData1", true, false, true},  {"PageFooter1", true, false, true}, {"txtTitle", false, true, true},
        {"txtLegend", false, true, true},    {"Nada", false, false, false},     {"", false, false, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        ReportBand* band = reinterpret_cast<ReportBand*>(1);
        MemoView* memo = reinterpret_cast<MemoView*>(1);
        QObject* comp = reinterpret_cast<QObject*>(1);
        EXPECT_EQ(r.GetBand(name, band), c.band) << c.name;
        EXPECT_EQ(r.GetMemoView(name, memo), c.memo) << c.name;
        EXPECT_EQ(r.GetComponent(name, comp), c.component) << c.name;
        // The out object is the one found, or none: never a stale value.
        EXPECT_EQ(band != nullptr, c.band) << c.name;
        EXPECT_EQ(memo != nullptr, c.memo) << c.name;
        EXPECT_EQ(comp != nullptr, c.component) << c.name;
        if (comp) {
            EXPECT_EQ(comp->objectName(), name);
        }
        if (band) {
            EXPECT_EQ(band, comp);
        }
        if (memo) {
            EXPECT_EQ(memo, comp);
        }
        if (c.band) {
            EXPECT_EQ(r.FindBand(name), band);
        } else {
            EXPECT_THROW(r.FindBand(name), EReportError) << c.name;
        }
    }
    EXPECT_EQ(r.DataBand()->objectName(), QStringLiteral("MasterData1"));
}

TEST(FrxProject, CreatedComponentsHaveUniqueNamesAndPrint)
{
    NamesReport n;
    auto* a = n.p.CreateComponent<MemoView>(n.dataBand);
    auto* b = n.p.CreateComponent<MemoView>(n.dataBand);
    EXPECT_EQ(a->objectName(), QStringLiteral("MemoView1"));
    EXPECT_EQ(b->objectName(), QStringLiteral("MemoView2"));
    EXPECT_EQ(a->parent(), n.dataBand);
    // A name taken by hand is skipped too.
    auto* taken = new LineView(n.dataBand);
    taken->setObjectName(QStringLiteral("LineView1"));
    EXPECT_EQ(n.p.CreateComponent<LineView>(n.dataBand)->objectName(), QStringLiteral("LineView2"));

    ReportBand* summary = n.p.CreateComponent<ReportBand>(n.page, BandType::ReportSummary);
    EXPECT_EQ(summary->objectName(), QStringLiteral("ReportSummary1"));
    EXPECT_EQ(summary->Type, BandType::ReportSummary);
    summary->Height = 6;
    auto* total = n.p.CreateComponent<MemoView>(summary);
    total->Text = QStringLiteral("Total: [COUNT(MasterData1)] clientes");
    total->Width = 100;
    total->Height = 6;

    // Without a parent the object belongs to the report and goes with it.
    auto project = std::make_unique<TfrxProject>();
    QPointer<ReportPage> loose = project->CreateComponent<ReportPage>(nullptr);
    EXPECT_EQ(loose->parent(), project->GetReport());
    EXPECT_EQ(loose->objectName(), QStringLiteral("ReportPage1"));
    project.reset();
    EXPECT_TRUE(loose.isNull());

    a->Text = QStringLiteral("[NOME] (novo)");
    a->Left = 130;
    a->Width = 50;
    a->Height = 6;
    const QString text = txtOf(n.p);
    EXPECT_TRUE(text.contains(QStringLiteral("Carla (novo)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 3 clientes"))) << text.toStdString();
}

TEST(FrxProject, AChildBandPrintsRightAfterItsParent)
{
    NamesReport n;
    ReportBand* child = n.p.CreateChildBand(n.dataBand, 6);
    EXPECT_EQ(child->Type, BandType::Child);
    EXPECT_EQ(child->parent(), n.page);
    EXPECT_EQ(n.dataBand->ChildName, child->objectName());
    EXPECT_DOUBLE_EQ(child->Height, 6);
    addMemo(child, QStringLiteral("Contato de [NOME]"));
    // A child of a child follows in turn.
    ReportBand* grandChild = n.p.CreateChildBand(child, 6);
    EXPECT_NE(grandChild->objectName(), child->objectName());
    addMemo(grandChild, QStringLiteral("Fim de [NOME]"));
    // The title's child prints once, on the first page, before the rows.
    ReportBand* title = n.page->addBand(BandType::ReportTitle, 8, QStringLiteral("ReportTitle1"));
    addMemo(title, QStringLiteral("Clientes"));
    addMemo(n.p.CreateChildBand(title, 5), QStringLiteral("Lista completa"));

    QString text = txtOf(n.p);
    const QStringList order{"Clientes", "Lista completa", "Cliente Ana",   "Contato de Ana",   "Fim de Ana",
                            "Cliente Bruno", "Contato de Bruno", "Fim de Bruno", "Cliente Carla", "Contato de Carla",
                            "Fim de Carla"};
    const QList<qsizetype> at = positions(text, order);
    for (qsizetype i = 0; i < at.size(); ++i) {
        ASSERT_GE(at[i], 0) << order[i].toStdString() << "\n" << text.toStdString();
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << order[i].toStdString() << "\n" << text.toStdString();
        }
    }
    EXPECT_EQ(text.count(QStringLiteral("Lista completa")), 1);

    // A hidden child takes its own children with it; the parent still prints.
    child->Visible = false;
    n.p.Unprepare();
    text = txtOf(n.p);
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente Bruno")));
    EXPECT_FALSE(text.contains(QStringLiteral("Contato de")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fim de")));

    // A chain that loops back (a damaged file) prints each band once and ends.
    child->Visible = true;
    grandChild->ChildName = child->objectName();
    n.p.Unprepare();
    text = txtOf(n.p);
    EXPECT_EQ(text.count(QStringLiteral("Contato de Ana")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Fim de Ana")), 1);

    ReportBand loose(BandType::MasterData, nullptr);
    EXPECT_THROW(n.p.CreateChildBand(&loose, 5), EReportError);
}

TEST(FrxProject, OnBuildReportLaysThePagesOutByHand)
{
    NamesReport n;
    ReportBand* note = n.page->addBand(BandType::Child, 6, QStringLiteral("Nota"));
    addMemo(note, QStringLiteral("Nota manual"));
    ReportBand* pf = n.page->addBand(BandType::PageFooter, 6, QStringLiteral("PageFooter1"));
    addMemo(pf, QStringLiteral("Página [Page#] de [TotalPages#]"));
    EXPECT_FALSE(n.p.BuildManually());

    int calls = 0;
    n.p.SetOnBuildReport([&](ReportManualBuild& build) {
        ++calls;
        EXPECT_EQ(build.page(), n.page);
        build.showBand(note);
        build.newPage();
        build.showBand(note);
    });
    EXPECT_TRUE(n.p.BuildManually());
    QString text = txtOf(n.p);
    EXPECT_GE(calls, 1);
    // The rows are the handler's to print: here it prints none.
    EXPECT_FALSE(text.contains(QStringLiteral("Cliente"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Nota manual")), 2);
    EXPECT_EQ(n.p.PreparedPages().pages.size(), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 2"))) << text.toStdString();

    // Taking the handler away turns the automatic layout back on.
    n.p.SetOnBuildReport(nullptr);
    EXPECT_FALSE(n.p.BuildManually());
    const int before = calls;
    text = txtOf(n.p);
    EXPECT_EQ(calls, before);
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente Carla")));
    EXPECT_FALSE(text.contains(QStringLiteral("Nota manual")));
    EXPECT_EQ(n.p.PreparedPages().pages.size(), 1);

    // Switched on without a handler the pages keep only what prints by itself.
    n.p.SetBuildManually(true);
    text = txtOf(n.p);
    EXPECT_FALSE(text.contains(QStringLiteral("Cliente")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));

    // A band of no page of this report cannot be placed: the layout fails in the error box.
    ReportBand stray(BandType::Child, nullptr);
    stray.setObjectName(QStringLiteral("Avulsa"));
    n.p.SetOnBuildReport([&](ReportManualBuild& build) { build.showBand(&stray); });
    lorvane::core::TScriptedDialogService dialogs;
    lorvane::core::ScopedDialogService scope(&dialogs);
    EXPECT_FALSE(n.p.PrepareReport());
    EXPECT_FALSE(n.p.Prepared());
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_TRUE(dialogs.Requests().first().message.text.contains(QStringLiteral("Avulsa")));
}

TEST(FrxProject, AddedDataSetsBelongToTheProjectUntilDeleted)
{
    bool destroyed = false;
    int made = 0;
    const ReportDataSourceClass names = [&] {
        ++made;
        return std::make_unique<Names>(&destroyed);
    };
    NamesReport n;
    n.dataBand->DataSetName = QStringLiteral("dsClientes");
    ReportDataSource* added = n.p.AddDataSet(QStringLiteral("dsClientes"), names);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(n.p.GetReport()->dataSource(QStringLiteral("DSCLIENTES")), added);
    // A second call finds the one there is, whatever the letter case.
    EXPECT_EQ(n.p.AddDataSet(QStringLiteral("DSClientes"), names), added);
    EXPECT_EQ(n.p.SetReportDataSetClass(QStringLiteral("dsClientes"), names), added);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(txtOf(n.p).contains(QStringLiteral("Cliente Bruno")));

    n.p.DeleteDataSet(QStringLiteral("dsClientes"));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(n.p.GetReport()->dataSource(QStringLiteral("dsClientes")), nullptr);
    // The band's data set is gone: the layout fails and says so.
    {
        lorvane::core::TScriptedDialogService dialogs;
        lorvane::core::ScopedDialogService scope(&dialogs);
        n.p.Unprepare();
        EXPECT_TRUE(txtOf(n.p).isEmpty());
        ASSERT_EQ(dialogs.Requests().size(), 1);
        EXPECT_TRUE(dialogs.Requests().first().message.text.contains(QStringLiteral("dsClientes")));
    }

    // Without a class the alias's source is deleted.
    destroyed = false;
    n.p.SetReportDataSetClass(QStringLiteral("dsClientes"), names);
    EXPECT_EQ(made, 2);
    n.p.SetReportDataSetClass(QStringLiteral("dsClientes"), {});
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(n.p.GetReport()->dataSource(QStringLiteral("dsClientes")), nullptr);

    // A caller's source replaces an owned one (which goes) and is never freed by the project.
    destroyed = false;
    n.p.AddDataSet(QStringLiteral("dsClientes"), names);
    bool ownDestroyed = false;
    {
        Names own(&ownDestroyed);
        n.p.SetReportDataSet(QStringLiteral("dsClientes"), &own);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(n.p.GetReport()->dataSource(QStringLiteral("dsClientes")), &own);
        n.p.SetReportDataSet(QStringLiteral("dsClientes"), nullptr);
        EXPECT_FALSE(ownDestroyed);
        EXPECT_EQ(n.p.GetReport()->dataSource(QStringLiteral("dsClientes")), nullptr);
    }
    EXPECT_TRUE(ownDestroyed);
    // Deleting an alias nobody has is harmless; the other aliases stay.
    n.p.DeleteDataSet(QStringLiteral("dsNada"));
    EXPECT_EQ(n.p.GetReport()->dataSource(QStringLiteral("dsNomes")), &n.data);
}
