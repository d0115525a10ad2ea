#include "ui/forms/form_registry.h"

#include "ui/forms/dao_form.h"
#include "ui/forms/test_data_forms.h"

#include <QApplication>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

class TClientEditForm : public TDAOForm {
public:
    explicit TClientEditForm(QWidget* AOwner = nullptr) : TDAOForm(AOwner) { setObjectName(QStringLiteral("fmClientEdit")); }
};

class FormRegistryTest : public DataFormTest {
protected:
    void TearDown() override
    {
        UnregisterDAOForm(QStringLiteral("TClientEditForm"));
        DataFormTest::TearDown();
    }
};

} // namespace

TEST_F(FormRegistryTest, TheTablesFormClassOpensTheRegisteredForm)
{
    RegisterDataForms();
    container->GetInfo(QStringLiteral("CLI"))->SetFormClass(QStringLiteral("TClientEditForm"));
    auto dao = Clients();
    dao->SetCheckAccessMode(camGrantAll);

    // Not registered yet: the DAO's edit reports that nothing was shown.
    EXPECT_FALSE(dao->Edit());
    EXPECT_TRUE(dialogs.Requests().isEmpty());

    TDAO* shownOver = nullptr;
    RegisterDAOForm(QStringLiteral("tclienteditform"), [&](QWidget* AOwner) -> TDAOForm* {
        auto* form = TBaseForm::Create<TClientEditForm>(AOwner);
        return form;
    });
    EXPECT_EQ(RegisteredDAOForms(), QStringList{QStringLiteral("TCLIENTEDITFORM")});
    dialogs.OnRequest = [&](const DialogRequest& ARequest) {
        if (ARequest.formName == QStringLiteral("fmClientEdit"))
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TDAOForm*>(w))
                    shownOver = f->DAO();
    };
    dialogs.Answer(mrOk);
    EXPECT_TRUE(dao->Edit());
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(shownOver, dao.get());
    EXPECT_TRUE(DAOFormHooks().ShowListForm != nullptr);
    EXPECT_TRUE(DAOFormHooks().SetBusyCursor != nullptr);
}
