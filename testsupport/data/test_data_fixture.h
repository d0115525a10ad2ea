#pragma once

#include "data/client_data_set.h"
#include "data/mem_data_set.h"
#include "data/field_factory.h"
#include "core/util/format_settings.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace lorvane::core::testing {

// Brazilian regional settings and the default field classes, as the
// program's start-up installs them.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings::setCurrent(FormatSettings::brazilian());
        InstallDefaultFieldClasses();
    }
    void TearDown() override
    {
        ResetDefaultFieldClasses();
        FormatSettings::resetCurrent();
    }

    // Five customers: ID, NOME, CIDADE, SALDO, NASC.
    static void FillCustomers(DataSet& ds)
    {
        const struct { int id; const char* nome; const char* cidade; double saldo; } rows[] = {
            {1, "José da Silva", "São Paulo", 150.5},
            {2, "Maria Souza", "Curitiba", -20.0},
            {3, "ÉDSON ARANTES", "Três Corações", 0.0},
            {4, "joão pedro", "São José", 1000.0},
            {5, "Ana Lúcia", "Curitiba", 75.25},
        };
        for (const auto& r : rows) {
            ds.Append();
            ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(r.id);
            ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(r.nome));
            ds.FieldByName(QStringLiteral("CIDADE"))->SetAsString(QString::fromUtf8(r.cidade));
            ds.FieldByName(QStringLiteral("SALDO"))->SetAsFloat(r.saldo);
            ds.FieldByName(QStringLiteral("NASC"))->SetAsDateTime(EncodeDate(1980 + r.id, r.id, 10 + r.id));
            ds.Post();
        }
    }

    static void DefineCustomers(DataSet& ds)
    {
        ds.GetFieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        ds.GetFieldDefs().Add(QStringLiteral("NOME"), ftString, 60);
        ds.GetFieldDefs().Add(QStringLiteral("CIDADE"), ftString, 40);
        ds.GetFieldDefs().Add(QStringLiteral("SALDO"), ftFloat);
        ds.GetFieldDefs().Add(QStringLiteral("NASC"), ftDate);
    }

    static QStringList Column(DataSet& ds, const QString& name)
    {
        QStringList out;
        const TBookmark bm = ds.GetBookmark();
        ds.First();
        while (!ds.Eof()) {
            out << ds.FieldByName(name)->AsString();
            ds.Next();
        }
        if (ds.BookmarkValid(bm))
            ds.GotoBookmark(bm);
        return out;
    }
};

// The five customers in an open memory dataset, on the first row.
class CustomersFixture : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        DefineCustomers(ds);
        ds.CreateDataSet();
        FillCustomers(ds);
        ds.First();
    }
    int Id() { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }
    QString Nome() { return ds.FieldByName(QStringLiteral("NOME"))->AsString(); }

    MemDataSet ds;
};

// Records what a data link hears.
class RecordingLink : public DataLink {
public:
    QStringList log;

protected:
    void ActiveChanged() override { log << (Active() ? QStringLiteral("active") : QStringLiteral("inactive")); }
    void EditingChanged() override { log << (Editing() ? QStringLiteral("editing") : QStringLiteral("browsing")); }
    void DataSetChanged() override { log << QStringLiteral("changed"); }
    void DataSetScrolled(int d) override { log << QStringLiteral("scrolled %1").arg(d); }
    void RecordChanged(Field* f) override
    {
        log << (f ? QStringLiteral("field %1").arg(f->FieldName()) : QStringLiteral("record"));
    }
};

} // namespace lorvane::core::testing
