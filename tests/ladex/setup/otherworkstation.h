// Another workstation on the same data folder: a real second program (the table layer's probe)
// that holds the first record of a table in edit, holds a read of a table (a write here then waits
// for it), changes a field of the first record, or takes a bill number from the first shipper's
// counter.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class OtherWorkstation {
public:
    explicit OtherWorkstation(QString folder) : folder_(std::move(folder)) {}
    ~OtherWorkstation() { release(); }

    // Holds the first record of `table` in edit until release().
    void hold(const QString& table) { start(QStringLiteral("edit"), table); }
    // Holds a read of `table` until release().
    void holdRead(const QString& table) { start(QStringLiteral("read"), table); }
    void release() {
        if (!holder_) return;
        holder_->closeWriteChannel();
        EXPECT_TRUE(holder_->waitForFinished(30000));
        EXPECT_EQ(holder_->exitCode(), 0);
        holder_.reset();
    }
    // Changes a field of the first record of `table` and posts it.
    void change(const QString& table, const QString& field, const QString& value) {
        run({QStringLiteral("change"), folder_, table, field, value}, "done");
    }
    // Takes one bill number from the first shipper's counter.
    void takeNumber() { run({QStringLiteral("numbers"), folder_, QStringLiteral("1")}, ""); }

private:
    void start(const QString& command, const QString& table) {
        release();
        holder_ = std::make_unique<QProcess>();
        holder_->start(QStringLiteral(TABLES_PROBE), {command, folder_, table});
        ASSERT_TRUE(holder_->waitForStarted(30000));
        ASSERT_TRUE(holder_->waitForReadyRead(30000)) << holder_->readAllStandardError().toStdString();
        ASSERT_EQ(holder_->readLine().trimmed(), "ready");
    }
    void run(const QStringList& args, const char* said) {
        QProcess p;
        p.start(QStringLiteral(TABLES_PROBE), args);
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
        if (*said) {
            ASSERT_EQ(p.readAllStandardOutput().trimmed(), said);
        }
    }

    QString folder_;
    std::unique_ptr<QProcess> holder_;
};

}  // namespace testsupport
