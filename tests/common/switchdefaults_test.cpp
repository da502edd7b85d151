// The one table of the system switches' starting values: every value, and each switch of the
// type its field has in the system record.
#include "common/switchdefaults.h"
#include "common/tablelayouts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(SwitchDefaults, everySwitchHasItsValue) {
    // qflag1 ... qflag25 as "Y"/"N", qflag26 ... qflag45 as T/F.
    const QString chars = QStringLiteral("NNNNNNNNNNNNNNNYYYYYYYYYY");
    const QString logicals = QStringLiteral("FTFFFFFFFFTFTTTFTFTT");
    const QVector<common::SwitchDefault>& all = common::switchDefaults();
    ASSERT_EQ(all.size(), 45);
    for (int n = 1; n <= 45; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(all[n - 1].field, QStringLiteral("qflag%1").arg(n));
        const QVariant expected = n <= 25 ? QVariant(chars.mid(n - 1, 1)) : QVariant(logicals[n - 26] == 'T');
        EXPECT_EQ(all[n - 1].value, expected);
        EXPECT_EQ(common::switchDefault(n), expected);
    }
    // Handing the first e-mail of a run to the mail client twice is off, and so is SSL.
    EXPECT_EQ(common::switchDefault(41), QVariant(false));
    EXPECT_EQ(common::switchDefault(43), QVariant(false));
    EXPECT_THROW(common::switchDefault(0), std::out_of_range);
    EXPECT_THROW(common::switchDefault(46), std::out_of_range);
}

TEST(SwitchDefaults, eachValueFitsItsFieldOfTheSystemRecord) {
    const tables::TableLayout& sys = common::tableLayout("sys");
    for (const common::SwitchDefault& s : common::switchDefaults()) {
        SCOPED_TRACE(s.field.toStdString());
        const int i = sys.fieldIndex(s.field);
        ASSERT_GE(i, 0);
        const tables::FieldDef& f = sys.fields[i];
        if (f.type == tables::FieldType::Char) {
            EXPECT_EQ(f.width, 1);
            EXPECT_EQ(s.value.typeId(), QMetaType::QString);
        } else {
            EXPECT_EQ(f.type, tables::FieldType::Logical);
            EXPECT_EQ(s.value.typeId(), QMetaType::Bool);
        }
    }
}

}  // namespace
