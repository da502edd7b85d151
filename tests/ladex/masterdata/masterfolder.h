// A seeded data folder with the master datasets of the data module open and a settings store of
// its own, for the tests of the maintenance screens.
#pragma once

#include "tests/support/seededfolder.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace testsupport {

class MasterFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        seedFolder(dm, dir.path());
        openBillEntryDatasets(dm);
        dm.dbplac.open();
        dm.dbThirdParty.open();
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
    }
    void TearDown() override {
        dm.disconnect();
        sys::Settings::useFolder({});
    }

    // The datasets the setup screens bind besides: defaults, mandatory fields, legal texts, the
    // e-mail account and the users by name.
    void openSetupDatasets() {
        for (tables::Dataset* ds : {&dm.dbDft, &dm.dbman, &dm.dblegl, &dm.dbaccounts}) ds->open();
        dm.dbflpw.setIndexName("UNAME");
        dm.dbflpw.open();
    }

    // Posts a new record with these field values.
    static void add(tables::Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
        ds.append();
        for (const auto& [field, value] : values) ds.setValue(field, value);
        ds.post();
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
};

}  // namespace testsupport
