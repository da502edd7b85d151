// A temporary data folder for the data-aware widget tests: bills, their lines, carriers and the
// captions record, built with the real table layer.
#pragma once

#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/layout.h"
#include "platform/tables/table.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace testing_ui {

using tables::FieldType;

inline tables::TableLayout billLayout() {
    return {"BOLH",
            {{"HBOLNO", FieldType::Integer},
             {"HShipperNo", FieldType::Char, 10},
             {"HDate", FieldType::Date},
             {"HCarrierName", FieldType::Char, 40},
             {"HPRO", FieldType::Char, 30},
             {"HAgentPer", FieldType::Char, 30},
             {"Hprepaid", FieldType::Char, 15},
             {"HCODAmt", FieldType::CurDouble},
             {"HPlacardsSupplied", FieldType::Char, 1},
             {"HNotes", FieldType::Memo}},
            {{"HBOLNO", {"HBOLNO"}, true}}};
}

inline tables::TableLayout lineLayout() {
    return {"BOLD",
            {{"DBolNo", FieldType::Integer},
             {"DLno", FieldType::AutoInc},
             {"DQty", FieldType::Double},
             {"DUM", FieldType::Char, 4},
             {"DHM", FieldType::Char, 1},
             {"DDesc", FieldType::Char, 75},
             {"DPallets", FieldType::ShortInt},
             {"DCharge", FieldType::Double}},
            {{"DBOLNO", {"DBolNo", "DLno"}, false}}};
}

inline tables::TableLayout carrierLayout() {
    return {"CARR",
            {{"ACarrier", FieldType::Char, 40}, {"ASCAC", FieldType::Char, 4}},
            {{"ACARRIER", {"ACarrier"}, true}, {"ASCAC", {"ASCAC"}, false}}};
}

inline tables::TableLayout captionLayout() {
    return {"lbls", {{"yCarrierLabel", FieldType::Char, 20}, {"ySealLabel", FieldType::Char, 20}}, {}};
}

inline tables::TableLayout logoLayout() {
    return {"CTRL", {{"Cshpno", FieldType::Char, 10}, {"CoLogo", FieldType::Blob}}, {}};
}

class DataWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const tables::TableLayout& l :
             {billLayout(), lineLayout(), carrierLayout(), captionLayout(), logoLayout()})
            tables::createTable(dir.path(), l);
        db.connect(dir.path());
    }

    std::unique_ptr<tables::Dataset> open(const QString& table, const QString& index = {}) {
        auto ds = std::make_unique<tables::Dataset>(db, table);
        ds->setIndexName(index);
        ds->open();
        return ds;
    }

    // Appends a record with the given field values and posts it.
    static void add(tables::Dataset& ds, const QVariantHash& values) {
        ds.append();
        for (auto it = values.cbegin(); it != values.cend(); ++it) ds.setValue(it.key(), it.value());
        ds.post();
    }

    // An 8 x 4 red picture as PNG bytes, for a logo field.
    static QByteArray redPng() {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }

    // Bills 1..n with carrier "CARRIER <n>".
    std::unique_ptr<tables::Dataset> bills(int n) {
        auto ds = open(QStringLiteral("BOLH"), QStringLiteral("HBOLNO"));
        for (int i = 1; i <= n; ++i)
            add(*ds, {{"HBOLNO", i}, {"HCarrierName", QStringLiteral("CARRIER %1").arg(i)}, {"HShipperNo", "1"}});
        ds->first();
        return ds;
    }

    // The stored value of a field of bill `no`, read through a cursor of its own.
    QVariant stored(int no, const QString& field) {
        tables::Dataset reader(db, QStringLiteral("BOLH"));
        reader.setIndexName(QStringLiteral("HBOLNO"));
        reader.open();
        if (!reader.findKey({no})) return QStringLiteral("<no bill>");
        return reader.value(field);
    }

    // A click on a check box's indicator.
    static void tick(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

    // Shows a form and makes it the active window, so that focus moves as for a user.
    static bool activate(QWidget& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        return QTest::qWaitForWindowActive(&form);
    }

    QTemporaryDir dir;
    tables::Database db;
};

}  // namespace testing_ui
