// A data pipeline: a named source of records the report's bound elements read. The report walks
// its data pipeline (first, next) to print one detail band per record; other pipelines are read
// at their current record (a header, the shipper, a caption record).
//
// Master and detail: a pipeline with a master is walked anew for each record of its master; the
// report then walks the master and, inside each master record, the detail. With link fields
// the detail shows only the records whose detail fields equal the master's current values; without
// them the source itself follows its master (a tables::Dataset with a master source does).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

class Pipeline {
public:
    // Records: every record from the first, or only the record the source stands on.
    enum class Records { All, CurrentOnly };

    explicit Pipeline(const QString& name, Records records = Records::All);
    virtual ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    const QString& name() const { return name_; }
    Records records() const { return records_; }
    void setRecords(Records records) { records_ = records; }

    void setMaster(Pipeline* master, const QStringList& masterFields = {}, const QStringList& detailFields = {});
    Pipeline* master() const { return master_; }

    // Walking, as the report does it. first() returns false when there is no record (for
    // CurrentOnly: when the source stands on none); next() false past the last.
    bool first();
    bool next();
    bool eof() const { return eof_; }

    // The current record's value of a field (an invalid QVariant for an unknown field).
    virtual QVariant value(const QString& field) const = 0;
    virtual bool hasField(const QString& field) const = 0;

    // Where the source stands, to come back to it (keep-together groups are laid out again).
    virtual QVariant bookmark() const = 0;
    virtual void gotoBookmark(const QVariant& bookmark) = 0;
    // Returns to a bookmark while walking (the walk goes on from there).
    void restorePosition(const QVariant& bookmark);

    // Called by the report before and after it lays out: a source saves and restores the
    // position the program left it at.
    virtual void begin() {}
    virtual void end() {}

protected:
    // Moves of the source itself; false when there is no record there.
    virtual bool sourceFirst() = 0;
    virtual bool sourceNext() = 0;
    // Whether the source stands on a record (for CurrentOnly).
    virtual bool sourceHasRecord() const = 0;

private:
    bool matchesMaster() const;
    bool skipToMatch(bool found);

    QString name_;
    Records records_;
    Pipeline* master_ = nullptr;
    QStringList masterFields_;
    QStringList detailFields_;
    bool eof_ = true;
};

}  // namespace report
