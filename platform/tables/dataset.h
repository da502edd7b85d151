// A named cursor on one table: persistent fields, an active index tag, an optional range from a
// master dataset, an optional filter, a current record and the browse / edit / insert states.
// Navigation runs through the index on the file; no table is ever loaded into memory.
#pragma once

#include "database.h"
#include "layout.h"
#include "table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tables {

class Connection;
class RecordLock;
class Dataset;

// A change of one text, for Dataset::changeTexts: the text's bytes (UTF-8) in; false when the text
// stays as it is, else true with the changed text's bytes in `out`. It runs inside the engine's
// write, so it never reads or writes a table itself.
using TextChange = bool (*)(QByteArrayView text, QByteArray& out);

// A field of an open dataset found once by its name, for loops that read it record after record: a read
// through it skips the look-up by name. It stays good while the dataset keeps its fields (until it
// is closed or given other fields); a handle of another dataset, or one taken before, is looked up
// again by its name, so a read through any handle gives what a read by the name gives.
class FieldHandle {
public:
    FieldHandle() = default;
    const QString& name() const { return name_; }

private:
    friend class Dataset;
    FieldHandle(const Dataset* owner, quint64 fieldsSerial, int index, const QString& name)
        : owner_(owner), serial_(fieldsSerial), index_(index), name_(name) {}
    const Dataset* owner_ = nullptr;
    quint64 serial_ = 0;
    int index_ = -1;
    QString name_;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return db_; }
    const QString& tableName() const { return tableName_; }

    // ---- set-up (while closed) ----
    // The persistent fields: only these are read and written, and opening fails when the file
    // lacks one of them or holds it with another type. Empty: every field of the file.
    void setFields(const QVector<FieldDef>& fields);
    void setExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool exclusive() const { return exclusive_; }
    // The active index tag (empty: natural order). May change while open; the current record stays.
    void setIndexName(const QString& tag);
    const QString& indexName() const { return indexName_; }
    // Links the leading fields of this dataset's index tag to fields of a master dataset: the
    // dataset then shows only the records whose key starts with the master's current values.
    // Before the master moves to another record (or closes), a pending insert or edit of the
    // detail is posted to the master it was typed on, or cancelled when the user changed nothing
    // in it. A detail record is only posted while its master record exists in the table.
    void setMasterSource(Dataset* master, const QStringList& masterFields);
    // A range on the leading fields of the active tag, without a master.
    void setRange(const QVariantList& keyStart);
    void clearRange();

    // A filter: an SQL condition over the table's fields with positional "?" parameters, written
    // by the program; values come only as bound parameters.
    void setFilter(const QString& condition, const QVariantList& params);
    // A user's filter on one field, compared with the field's text as a grid shows it (a date as
    // MM/DD/YYYY): without regard to case in every script, "*" as the wildcard for any run of
    // characters, every other character itself; the pattern covers the whole text, a NUL inside
    // a value being a character like any other. An empty pattern removes the field's filter.
    void setFieldFilter(const QString& field, const QString& pattern);
    void clearFilter();  // both kinds

    // ---- open and close ----
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    const TableLayout& layout() const;
    const QVector<FieldDef>& fields() const { return fields_; }
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }

    // ---- navigation ----
    bool first();
    bool last();
    bool next();               // false at the end (eof() true)
    bool prior();              // false at the start (bof() true)
    int moveBy(int distance);  // moves up to |distance| records; returns how many it moved
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty();
    qint64 recordCount();
    // Re-reads the current record (another program's changes); moves to the nearest record when
    // the current one was deleted.
    void refresh();

    // Exact search on the leading fields of the active tag (a full or partial compound key).
    // Moves to the first match and returns true; stays put and returns false when none matches
    // (also for a value no record can hold, such as text that is no number in a number field).
    bool findKey(const QVariantList& key);
    // Moves to the first record whose key is at or after the given one (the last when none). A
    // value that is not of its field's type is refused (OutOfRange).
    void findNearest(const QVariantList& key);
    // Moves to the first record in index order whose fields equal the values; Char compares may
    // ignore case (in every script) and take the value as a prefix (of whole characters). A value
    // no record can hold finds nothing.
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false,
                bool partial = false);

    // Record identity for returning to a record later.
    qint64 bookmark() const { return rowid_; }
    bool gotoBookmark(qint64 bookmark);

    // ---- fields of the current record ----
    QVariant value(const QString& field) const;
    QString asString(const QString& field) const;
    qint64 asInt(const QString& field) const;
    double asDouble(const QString& field) const;
    bool asBool(const QString& field) const;
    QDate asDate(const QString& field) const;  // an invalid date for an empty field
    bool isNull(const QString& field) const;
    // A persistent field found once (InvalidArgument when the dataset has no such field), and the
    // same reads through it, each converting the field straight from the record as read.
    FieldHandle field(const QString& name) const;
    QVariant value(const FieldHandle& field) const;
    QString asString(const FieldHandle& field) const;
    qint64 asInt(const FieldHandle& field) const;
    double asDouble(const FieldHandle& field) const;
    bool asBool(const FieldHandle& field) const;
    QDate asDate(const FieldHandle& field) const;
    bool isNull(const FieldHandle& field) const;
    void setValue(const QString& field, const QVariant& value);
    void setValue(const FieldHandle& field, const QVariant& value);

    // ---- editing ----
    // In a folder or table file that can only be read here, append, edit, post and delete are
    // refused (ReadOnly) before anything changes; browsing goes on.
    void append();  // new record; the new-record event fills defaults
    void insert() { append(); }
    // Locks the current record for edit in every other program (RecordLocked when another holds
    // it; the dataset then stays in browse) and reads it again. The lock goes with post, cancel,
    // close and the end of the process.
    void edit();
    // Writes an insert whole, an edit only in the fields this edit changed. Refused, with the
    // dataset left in its state and values: a unique-tag violation (KeyViolation), a record
    // another program deleted (RecordDeleted), fields of this edit that another program changed
    // since they were read (RecordChanged), a detail record without its master (MasterMissing).
    void post();
    void cancel() noexcept;
    // A record is being edited or inserted (the dataset is open and not in browse).
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    // Posts the record being edited or inserted, as post() does; nothing when none is.
    void postPending() {
        if (isEditing()) post();
    }
    // Cancels the record being edited or inserted; nothing when none is.
    void cancelPending() noexcept {
        if (isEditing()) cancel();
    }
    // Refused with RecordLocked while another program holds the record in edit.
    void deleteRecord();
    // Changes fields of many records as an edit and a post of each would, without moving the
    // cursor record by record: visits every record the dataset shows, in record-number order, and
    // hands `change` the values of `fields` of each (as the program reads them); when it returns
    // true, the fields whose values it changed are written, only those. A record another program
    // holds in edit is refused (RecordLocked), and the refusals of post() apply (KeyViolation, a
    // value its field cannot hold, MasterMissing); a refusal ends the run, and the records written
    // before it stay. Records are read, then written in units of up to `batch` records, each one
    // write transaction (and the folder's write turn) unless a transaction over the table is
    // running; a record that another program changed since it was read is read again within the
    // write and handed to `change` again, so nothing another program wrote is lost, and one that
    // another program deleted is passed over. No event fires for each record; the dataset ends on
    // its first record. Returns the number of records written.
    qint64 changeRecords(const QVector<FieldHandle>& fields,
                         const std::function<bool(QVector<QVariant>& values)>& change, int batch = 500);
    // The same for a change of each text on its own (the fields Char or Memo, else InvalidArgument):
    // `change` is handed every text of `fields` of every record the dataset shows and the records
    // in which a text changed are written, only the texts that changed, each stored as a post
    // stores it. The engine makes the change within the write, a unit of up to `batch` records in
    // one statement, so a record is read and written in one step and nothing another program
    // wrote is lost; a record another program holds in edit, and the refusals of post(), end the
    // run as in changeRecords, the records written before stay. Returns the number of records
    // written.
    qint64 changeTexts(const QVector<FieldHandle>& fields, TextChange change, int batch = 500);
    // The bytes (UTF-8) of a text field of the current record as the file holds them, for a loop
    // that writes records out without converting them: true while the field was read as text and
    // not converted since (an empty view for a null text), the view valid until the cursor moves
    // or the record changes; false otherwise, and the typed reads give the value.
    bool textBytes(const FieldHandle& field, QByteArrayView* bytes) const;
    bool modified() const { return modified_; }

    // Display attributes of persistent fields (grid captions).
    void setDisplayLabel(const QString& field, const QString& label);
    QString displayLabel(const QString& field) const;
    void setFieldVisible(const QString& field, bool visible);
    bool fieldVisible(const QString& field) const;

    // Reads up to `count` records after the current one in index order without moving, for
    // grids: each row holds the persistent fields in order.
    QVector<QVariantList> peek(int count, bool forward = true);

signals:
    void newRecord(tables::Dataset* dataset);
    void dataChange(const QString& field);  // empty field: the current record changed
    void fieldChange(const QString& field);
    void afterScroll();
    // The master is about to move, close or delete while this detail may hold a pending record:
    // controls still holding typed text hand it over now, so that it is posted on the master
    // record it was typed on.
    void masterLeaving();
    void beforePost();
    void afterPost();
    void stateChange();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    struct Where;
    // A record as read, kept in the file's form until a field is asked for: the active tag's
    // columns first, then the persistent fields.
    // Where the bytes of a text or blob lie among the bytes of its record.
    struct Span {
        int offset;
        int length;
    };
    struct Cell {
        union {  // as the type says: a whole number, a real one, or the bytes of a text or blob
            qint64 integer = 0;
            double real;
            Span span;
        };
        int type = 5;  // SQLite's column type; 5 is NULL
    };
    // Bytes of the records read, appended one after another: room grows by doubling and is kept
    // when cleared, and nothing is set before it is written.
    class Bytes {
    public:
        const char* data() const { return buf_.get(); }
        std::size_t size() const { return size_; }
        void clear() { size_ = 0; }
        void append(const char* p, std::size_t n) {
            if (size_ + n > cap_) grow(size_ + n);
            std::memcpy(buf_.get() + size_, p, n);
            size_ += n;
        }
        void assign(const char* from, const char* to) {
            clear();
            if (to > from) append(from, std::size_t(to - from));
        }

    private:
        void grow(std::size_t need) {
            std::size_t cap = cap_ ? cap_ * 2 : 4096;
            while (cap < need) cap *= 2;
            std::unique_ptr<char[]> next(new char[cap]);
            if (size_) std::memcpy(next.get(), buf_.get(), size_);
            buf_ = std::move(next);
            cap_ = cap;
        }
        std::unique_ptr<char[]> buf_;
        std::size_t size_ = 0;
        std::size_t cap_ = 0;
    };
    // The persistent fields a query reads: all of them, or those the program has asked for so
    // far while stepping (a loop over many records then reads only what it uses).
    // The active tag's columns lead the cells of a projection of every field; one of the fields asked
    // for holds only the tag's fields that were asked for, and the key of a record read with it is
    // read on its own where a step goes on from that record.
    struct Projection {
        QVector<int> fields;    // persistent field indices, in select order
        QVector<int> cellOf;    // per persistent field: its cell in a row, or -1 when not read
        QVector<int> keyCells;  // per field of the active tag: its cell in a row, or -1 when not read
        bool full = false;
        bool tagFirst = false;  // the tag's columns are read first, each in a cell of its own
        bool keyed = false;     // every field of the tag is read
    };
    // Records read in one query, kept flat: `width` cells per record and the bytes of each record
    // one after another, so that reading a batch allocates nothing once the buffers have grown.
    // The cells are room kept from batch to batch: the records' cells are the first width times
    // the number of records, and nothing of the room is set before a record is read into it.
    struct Rows {
        int width = 0;
        std::vector<qint64> rowids;
        std::vector<Cell> cells;
        std::vector<int> starts;  // per record: where its bytes begin in data
        Bytes data;
        std::shared_ptr<const Projection> projection;
        int size() const { return int(rowids.size()); }
        bool empty() const { return rowids.empty(); }
        void clear() {
            rowids.clear();
            starts.clear();
            data.clear();
        }
        const Cell* cellsOf(int r) const { return cells.data() + std::size_t(r) * std::size_t(width); }
        const char* bytesOf(int r) const { return data.data() + starts[std::size_t(r)]; }
        std::size_t byteCount(int r) const {
            return (std::size_t(r) + 1 < starts.size() ? std::size_t(starts[std::size_t(r) + 1]) : data.size()) -
                   std::size_t(starts[std::size_t(r)]);
        }
    };
    static QVariant cellValue(const Cell& cell, const char* bytes);
    // A key field's cell as the file holds it: text as its very bytes.
    static QVariant keyValue(const Cell& cell, const char* bytes);
    // The current record: a record of the batch read ahead (no copy while the batch stands), or
    // its own cells and bytes (offsets from the start of data).
    struct Row {
        qint64 rowid = 0;
        const Rows* batch = nullptr;
        int index = 0;
        Bytes data;
        std::vector<Cell> cells;
        std::shared_ptr<const Projection> projection;
        const Cell* cellsPtr() const { return batch ? batch->cellsOf(index) : cells.data(); }
        const char* bytes() const { return batch ? batch->bytesOf(index) : data.data(); }
        std::size_t cellCount() const { return batch ? std::size_t(batch->width) : cells.size(); }
    };
    enum Op { OpAll, OpStepEqual, OpStepKey, OpStepRowid, OpFindKey, OpNearest };

    int fieldIndex(const QString& field) const;
    int readField(const QString& field) const;
    int readField(const FieldHandle& field) const;
    int readIndex(int field) const;
    // Reads of a field by its index, for the reads by name and by handle alike.
    QVariant valueAt(int field) const;
    QString stringAt(int field) const;
    qint64 intAt(int field) const;
    double doubleAt(int field) const;
    bool boolAt(int field) const;
    QDate dateAt(int field) const;
    bool nullAt(int field) const;
    // The program's value of a field from a cell of the record as read.
    QVariant cellToValue(int field, const Cell& cell, const char* bytes) const;
    const Cell* pendingCell(int field) const;
    const Cell* handleCell(const FieldHandle& field) const;
    int requireField(const QString& field) const;
    void setValueAt(int field, const QVariant& value);
    void requireOpen(const char* what) const;
    void requireBrowse(const char* what);
    Where baseWhere() const;
    void shapeChanged();
    void ensureFilterIndex(int ranged);
    QString extraCondition(Op op, int n, bool forward) const;
    // Runs one cursor query; with `out` the rows are collected, else the first becomes current.
    int query(Op op, int n, bool forward, bool descending, const QVariantList& params, int limit, Rows* out = nullptr,
              bool learned = false);
    // Runs a statement of the cursor; a limit that is not negative is bound after the parameters.
    int queryText(const QString& sql, const QVariantList& params, Rows* out,
                  const std::shared_ptr<const Projection>& projection, int limit = -1);
    std::shared_ptr<const Projection> projection(bool learned);
    void decode(int field) const;
    // Appends the cells of the statement's row (after its rowid) and their bytes.
    static void readCells(::sqlite3_stmt* stmt, int columns, Cell* out, Bytes& data);
    void setCurrent(::sqlite3_stmt* stmt, const std::shared_ptr<const Projection>& projection);
    void setCurrent(const Rows& rows, int r);
    void tookCurrent();
    void ownCurrent();         // the current record copied out of the batch before the batch changes
    void materialize() const;  // every field of the current record decoded
    // The key of the current record: from the record as read, else (read without its key) from
    // the batch it ends or from the file; empty when it is no longer in the file.
    const QVariantList& keyValues() const;
    // The key of a record as the file holds it now; false when the record is gone.
    bool readKey(qint64 rowid, QVariantList* keys);
    // Where a step from the current record goes on from: a key and the record number after (or,
    // backwards, before) which records of that key follow. False when there is none.
    bool position(bool forward, QVariantList* keys, qint64* after);
    bool fetchRow(qint64 rowid);
    bool moveStep(bool forward);
    bool stepAhead(bool forward);
    bool readOn(bool forward);  // the step of stepAhead() that reads the next batch
    void dropAhead();
    int collectAfterCurrent(bool forward, int count, Rows* out, bool learned = false);
    int collectAfter(bool forward, const QVariantList& keys, qint64 after, int count, Rows* out, bool learned);
    void clearRecord();
    void scrolled();
    void knowListeners();  // which of the signals have receivers, learnt again after each change of them
    void syncWithMaster();
    void settleDetails();
    // The first (forward) or last record as the current one; whether there is one.
    bool moveToEnd(bool forward);
    // Refuses (MasterMissing) a record of these values whose master record is gone.
    void requireMasterRecord(const QVector<QVariant>& record);
    // The same for the records shown, which carry the key of the master's current record.
    void requireCurrentMasterRecord();
    void writeChanges(const Database::Route& route);
    sqlite3_stmt* insertStatement(Connection& connection, const QString& sql);
    struct Change;
    qint64 writeChangeUnit(const Database::Route& route, const QVector<int>& fields, std::vector<Change>& changes,
                           const std::function<bool(QVector<QVariant>& values)>& change);
    void releaseEditLock() noexcept;
    void refreshIfStale();
    QString selectList(const Projection& projection) const;
    QString qualifiedTable(const QString& schema) const;
    QString orderBy(bool descending) const;

    Database& db_;
    QString tableName_;
    QVector<FieldDef> fields_;
    quint64 fieldsSerial_ = 0;         // changes whenever fields_ may: a handle of another serial is looked up again
    QVector<int> layoutIndex_;         // position of each persistent field in the file
    QHash<QString, int> fieldByName_;  // lower-case name -> index in fields_
    struct NameSlot {
        const QChar* data = nullptr;
        qsizetype size = 0;
        int index = 0;
    };
    // Where each name a loop asks for was found, by the address of the name's text: enough slots
    // for a loop over every field of a wide record.
    static constexpr int kNameSlots = 256;
    mutable NameSlot nameSlots_[kNameSlots];
    QHash<QString, QString> labels_;
    QHash<QString, bool> hidden_;
    bool exclusive_ = false;
    bool fieldsGiven_ = false;
    QString indexName_;
    QStringList tagFields_;  // field names of the active tag, as the file spells them
    QVector<FieldDef> tagDefs_;
    QVector<bool> isKeyField_;        // per persistent field: part of some index tag of the file
    bool tagKeysDistinct_ = false;    // no two records share a key of the active tag
    mutable QVariantList keyValues_;  // stored key of the current record, for moving on from it
    mutable bool keysValid_ = true;
    Row raw_;  // the current record as read
    mutable QVector<bool> decoded_;
    // Some field of the current record converted (or set) since decoded_ was last cleared: a
    // loop that reads fields straight from the record as read clears nothing at each step.
    mutable bool decodedAny_ = true;
    std::shared_ptr<const quint64> changes_;

    Dataset* master_ = nullptr;
    QList<QPointer<Dataset>> details_;  // datasets whose master this is
    QStringList masterFields_;
    QVariantList masterSeen_;  // the master's key the detail last followed
    QVariantList range_;
    bool rangeSet_ = false;

    QString filter_;
    QVariantList filterParams_;
    QHash<QString, QString> fieldFilters_;

    std::unique_ptr<Table> table_;
    State state_ = State::Inactive;
    mutable QVector<QVariant> values_;
    QVector<QVariant> saved_;  // the record before edit or insert
    QVector<QVariant> read_;   // the record as the program had read it when the edit began
    QVector<bool> dirty_;      // per field: set during this edit
    QVector<bool> written_;    // per field: written by the last post of an edit
    std::unique_ptr<RecordLock> editLock_;
    QVariantList savedKeys_;
    qint64 rowid_ = 0;  // 0: no current record
    qint64 savedRowid_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    mutable quint64 seenChanges_ = 0;
    // Whether afterScroll and dataChange have receivers, asked once per change of the connections.
    bool listenersKnown_ = false;
    bool scrollHeard_ = true;
    bool changeHeard_ = true;
    bool fieldHeard_ = true;

    QSet<QString> helperIndexes_;       // the layer's own indexes known to be in the file
    QString whereSql_;                  // the conditions of range and filters, built once per shape
    QHash<quint64, QString> sqlCache_;  // statement texts by operation
    // The prepared INSERT of the last post, with the connection, the connection's statements'
    // epoch and the text it was prepared for.
    struct InsertStatement {
        const Connection* connection = nullptr;
        quint64 epoch = 0;
        sqlite3_stmt* st = nullptr;
        QString text;  // shares the cached text, so that a rebuilt text is never taken for it
    };
    InsertStatement insert_;
    struct BlankRecord {
        quint64 serial = 0;  // the fieldsSerial_ it was made for
        QVector<QVariant> values;
    };
    BlankRecord blank_;
    QByteArray postTexts_;  // the texts a post binds, their room kept from one post to the next
    std::shared_ptr<const Projection> fullProjection_;
    std::shared_ptr<const Projection> learnedProjection_;
    mutable QVector<bool> used_;  // fields asked for since the dataset was opened
    mutable bool usedGrew_ = false;
    // Records read ahead while stepping in one direction, so that a loop over many records costs
    // one query per batch.
    struct ReadAhead {
        Rows rows;
        int pos = 0;  // the next row to step onto
        bool forward = true;
        bool complete = false;  // the batch reached the end of the records
        bool fromEnd = false;   // the batch starts at the first (or, backwards, the last) record
        int batch = 8;
        quint64 changes = 0;   // the table's change count when the batch was read
        QVariantList params;   // the range and filter values the batch was read with
        QVariantList lastKey;  // the key of the batch's last record, when its rows lack their keys
        qint64 readAtMs = -1;  // when the batch was read (coarse monotonic clock)
        int take() { return pos++; }
    };
    ReadAhead ahead_;
    bool aheadFresh(bool forward, bool compareValues) const;
    bool aheadStands(bool forward) const;
    bool fillAhead(bool forward, bool fromEnd, int batch);
    bool peekAhead(int count, bool forward, std::vector<int>* rows) const;
};

}  // namespace tables
