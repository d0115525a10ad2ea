#include "core/util/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

using namespace lorvane::core;

// Qt's texts come out in Portuguese under any locale of the machine, and a
// second installation changes nothing.
TEST(QtTranslationsTest, QtsOwnTextsSpeakBrazilianPortuguese)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(InstallQtTranslations()) << "Qt's translation files are missing";
    ASSERT_TRUE(InstallQtTranslations());
    const struct {
        const char* context;
        const char* source;
        const char* expected;
    } cases[] = {
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QPlatformTheme", "Save", "Salvar"},
        {"QPrintDialog", "Print", "Imprimir"},
        {"QCommandLineParser", "Unknown option '%1'.", "Opção desconhecida '%1'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.expected))
            << c.context << " / " << c.source;
    QLocale::setDefault(saved);
}
