#pragma once

#include "ui/reports/frx_project.h"

namespace lorvane::ui::reports::testing {

// A short customer list with a title, as a project lays it out.
struct CustomerReport {
    MemoryDataSource data;
    TfrxProject project;
    CustomerReport()
    {
        data.addField({QStringLiteral("NOME"), QStringLiteral("Nome")});
        for (const char* n : {"Ana Lima", "Bruno Sá"})
            data.addRow({core::Variant(QString::fromUtf8(n))});
        project.GetReport()->Title = QStringLiteral("Clientes ativos");
        project.SetReportDataSet(QStringLiteral("dsClientes"), &data);
        ReportBand* band = project.CreateDefaultPage()->addBand(BandType::MasterData, 6, QStringLiteral("MasterData1"));
        band->DataSetName = QStringLiteral("dsClientes");
        auto* m = new MemoView(band);
        m->Text = QStringLiteral("Cliente [NOME]");
        m->Width = 100;
        m->Height = 6;
    }
};

} // namespace lorvane::ui::reports::testing
