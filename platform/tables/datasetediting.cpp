// Dataset: the editing states. An edit locks its record in every other program and writes only
// the fields it changed, refusing to write over another program's change; a detail record is
// written only under an existing master record.
#include "connection.h"
#include "tablelock.h"
#include "datasetparts.h"
#include "recordlock.h"

#include <sqlite3.h>

#include <cstring>

namespace tables {

namespace {

// Whether a value is already what the file stores for its field, so that it can be bound as it
// is: a text within the field's width without trailing blanks (an empty one is stored empty).
bool storedAsIs(const FieldDef& f, const QVariant& v) {
    if (f.type != FieldType::Char || v.typeId() != QMetaType::QString) return false;
    const QString& s = *static_cast<const QString*>(v.constData());
    return s.isEmpty() || ((f.width <= 0 || s.size() <= f.width) && !s.back().isSpace());
}

}  // namespace

// The prepared INSERT of a post, kept between posts by its handle: a run of appends (an import)
// does not find it again by its text for every record. It is the connection's own statement,
// still prepared while the connection's statements' epoch is the one it was prepared in.
sqlite3_stmt* Dataset::insertStatement(Connection& c, const QString& sql) {
    InsertStatement& k = insert_;
    if (k.st && k.connection == &c && k.epoch == c.statementsEpoch() && k.text.constData() == sql.constData()) {
        sqlite3_reset(k.st);
        return k.st;
    }
    k.st = c.prepare(sql);
    k.connection = &c;
    k.epoch = c.statementsEpoch();
    k.text = sql;
    return k.st;
}

// ---------------------------------------------------------------- editing

void Dataset::append() {
    requireBrowse("insert");
    db_.requireWritable(tableName_);
    materialize();
    saved_ = values_;
    savedRowid_ = rowid_;
    savedKeys_ = keyValues();  // kept for a cancel
    clearRecord();
    state_ = State::Insert;
    // A detail record starts with the key of its master's current record.
    if (master_ && master_->rowid_ != 0)
        for (int i = 0; i < masterFields_.size() && i < tagFields_.size(); ++i) {
            const int f = fieldIndex(tagFields_[i]);
            if (f >= 0 && fields_[f].type != FieldType::AutoInc)
                values_[f] = fromStorage(fields_[f], toStorage(fields_[f], master_->value(masterFields_[i]), false));
        }
    emit stateChange();
    emit newRecord(this);
    // Defaults are not the user's change: a new record left untouched is dropped on a move.
    modified_ = false;
    emit dataChange(QString());
}

void Dataset::edit() {
    requireOpen("edit");
    if (state_ != State::Browse) return;
    if (rowid_ == 0) {
        append();
        return;
    }
    db_.requireWritable(tableName_);
    // What the program has read of the record is what a post compares the file with. A record
    // that another dataset of this program deleted is not swapped for its neighbour here.
    const qint64 current = rowid_;
    refreshIfStale();
    if (rowid_ != current)
        throw TableError(TableError::Kind::RecordDeleted, tableName_,
                         QStringLiteral("The record of %1 was deleted by another user").arg(tableName_));
    materialize();
    const QVector<QVariant> seen = values_;
    auto lock = std::make_unique<RecordLock>(db_.folder(), tableName_, rowid_);
    if (!fetchRow(rowid_))
        throw TableError(TableError::Kind::RecordDeleted, tableName_,
                         QStringLiteral("The record of %1 was deleted by another user").arg(tableName_));
    materialize();
    read_ = seen;
    saved_ = values_;
    dirty_.fill(false, fields_.size());
    editLock_ = std::move(lock);
    state_ = State::Edit;
    modified_ = false;
    emit stateChange();
}

void Dataset::post() {
    requireOpen("post");
    if (state_ == State::Browse) return;
    emit beforePost();
    db_.requireWritable(tableName_);
    requireMasterRecord(values_);
    const Database::Route r = db_.route(tableName_);
    const bool inserting = state_ == State::Insert;
    qint64 rowid = rowid_;
    // An edit leaves the key fields it did not write as the file holds them, byte for byte.
    const QVariantList heldKeys = inserting ? QVariantList() : keyValues();
    if (inserting) {
        const quint64 key = quint64(0xFFE) | quint64(qHash(r.schema)) << 32;
        auto it = sqlCache_.constFind(key);
        if (it == sqlCache_.cend()) {
            QStringList cols, marks;
            for (const FieldDef& f : std::as_const(fields_)) {
                if (f.type == FieldType::AutoInc) continue;
                cols << quoteId(f.name);
                marks << QStringLiteral("?");
            }
            it = sqlCache_.insert(key, cols.isEmpty() ? QStringLiteral("INSERT INTO ") + qualifiedTable(r.schema) +
                                                            QStringLiteral(" DEFAULT VALUES")
                                                      : QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                                            .arg(qualifiedTable(r.schema), cols.join(QLatin1Char(',')),
                                                                 marks.join(QLatin1Char(','))));
        }
        sqlite3_stmt* st = insertStatement(*r.connection, *it);
        StatementReset reset(st);
        // Texts are bound from one buffer the dataset keeps, its room made for all of them before
        // the first is bound so that none moves; the statement's bindings are cleared before the
        // buffer is used again.
        qsizetype room = 0;
        for (const QVariant& v : std::as_const(values_))
            if (v.typeId() == QMetaType::QString) room += 3 * static_cast<const QString*>(v.constData())->size();
        if (postTexts_.size() < room) postTexts_.resize(qMax(room, 2 * postTexts_.size()));
        char* texts = postTexts_.data();
        const auto bindText = [&](int p, const QString& s) {
            const qsizetype n = s.size();
            const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
            qsizetype k = 0;
            for (; k < n && in[k] < 0x80; ++k) texts[k] = char(in[k]);
            if (k < n) {
                const QByteArray utf8 = s.toUtf8();
                std::memcpy(texts, utf8.constData(), std::size_t(utf8.size()));
                k = utf8.size();
            }
            sqlite3_bind_text(st, p, texts, int(k), SQLITE_STATIC);
            texts += k;
        };
        int p = 0;
        for (int i = 0; i < fields_.size(); ++i) {
            const FieldDef& f = std::as_const(fields_)[i];
            if (f.type == FieldType::AutoInc) continue;
            // A text already in its stored form (within its width, no trailing blanks: what
            // setValue leaves) is bound as it is; anything else is converted first.
            const QVariant& value = std::as_const(values_)[i];
            if (storedAsIs(f, value)) {
                bindText(++p, *static_cast<const QString*>(value.constData()));
                continue;
            }
            const QVariant stored = toStorage(f, values_[i], isKeyField_[i]);
            if (stored.typeId() == QMetaType::QString &&
                texts + 3 * static_cast<const QString*>(stored.constData())->size() <=
                    postTexts_.constData() + postTexts_.size())
                bindText(++p, *static_cast<const QString*>(stored.constData()));
            else
                bindValue(st, ++p, stored);
            if (isKeyField_[i]) values_[i] = fromStorage(f, stored);  // an empty key reads as stored
        }
        const int rc = sqlite3_step(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Write failed"));
        rowid = sqlite3_last_insert_rowid(r.connection->handle());
    } else {
        writeChanges(r);
        releaseEditLock();
    }
    db_.noteChange(tableName_);
    state_ = State::Browse;
    modified_ = false;
    // The record as written is the record as read back, unless the file holds fields beyond ours
    // in the active key; only then read it again.
    bool known = true;
    QVariantList keys;
    for (int k = 0; k < tagFields_.size(); ++k) {
        const int i = fieldIndex(tagFields_[k]);
        if (i < 0) {
            known = false;
            break;
        }
        if (fields_[i].type == FieldType::AutoInc)
            keys << QVariant(rowid);
        else if (!inserting && k < heldKeys.size() && !written_.value(i, false))
            keys << heldKeys[k];
        else
            keys << toStorage(fields_[i], values_[i], true);
    }
    if (known) {
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].type == FieldType::AutoInc) values_[i] = QVariant(rowid);
        rowid_ = rowid;
        raw_ = Row();
        decoded_.fill(true, fields_.size());
        decodedAny_ = true;
        keyValues_ = keys;
        keysValid_ = true;
        seenChanges_ = *changes_;
    } else {
        fetchRow(rowid);
    }
    bof_ = eof_ = false;
    emit stateChange();
    emit afterPost();
    emit dataChange(QString());
}

void Dataset::cancel() noexcept {
    if (state_ != State::Edit && state_ != State::Insert) return;
    const State was = state_;
    state_ = State::Browse;
    modified_ = false;
    releaseEditLock();
    if (was == State::Insert) {
        values_ = saved_;
        decoded_.fill(true, fields_.size());
        decodedAny_ = true;
        raw_ = Row();
        rowid_ = savedRowid_;
        keyValues_ = savedKeys_;
        keysValid_ = true;
        if (rowid_ == 0) clearRecord();
    } else {
        try {
            if (!fetchRow(rowid_)) first();
        } catch (...) {
            // The file cannot be read just now: show no record rather than the values of the
            // abandoned edit; the next move reads the table again.
            dropAhead();
            clearRecord();
            bof_ = eof_ = true;
        }
    }
    emit stateChange();
    emit dataChange(QString());
}

void Dataset::deleteRecord() {
    requireOpen("delete");
    settleDetails();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    if (rowid_ == 0)
        throw TableError(TableError::Kind::InvalidState, tableName_,
                         QStringLiteral("Dataset %1 has no record to delete").arg(tableName_));
    db_.requireWritable(tableName_);
    // A record another program holds in edit is not deleted under it.
    const RecordLock hold(db_.folder(), tableName_, rowid_);
    const Database::Route r = db_.route(tableName_);
    r.connection->run(QStringLiteral("DELETE FROM ") + qualifiedTable(r.schema) + QStringLiteral(" WHERE rowid = ?"),
                      {rowid_});
    db_.noteChange(tableName_);
    // Stand on the record that followed the deleted one, else the one before it.
    if (moveStep(true)) {
        bof_ = eof_ = false;
    } else if (moveStep(false)) {
        eof_ = true;
        bof_ = false;
    } else {
        clearRecord();
        bof_ = eof_ = true;
    }
    scrolled();
}

void Dataset::releaseEditLock() noexcept {
    editLock_.reset();
}

void Dataset::requireCurrentMasterRecord() {
    if (!master_ || !master_->isOpen()) return;
    QVector<QVariant> linked(fields_.size());
    for (int i = 0; i < masterFields_.size() && i < tagFields_.size(); ++i) {
        const int mine = fieldIndex(tagFields_[i]);
        if (mine >= 0) linked[mine] = master_->value(masterFields_[i]);
    }
    requireMasterRecord(linked);
}

// A detail record is written only while the master record it belongs to exists in the table.
void Dataset::requireMasterRecord(const QVector<QVariant>& record) {
    if (!master_ || !master_->isOpen()) return;
    QStringList conds;
    QVariantList params;
    for (int i = 0; i < masterFields_.size() && i < tagFields_.size(); ++i) {
        const int mine = fieldIndex(tagFields_[i]);
        const int theirs = master_->fieldIndex(masterFields_[i]);
        if (mine < 0 || theirs < 0) return;
        conds << quoteId(master_->fields_[theirs].name) + QStringLiteral(" = ?");
        params << toStorage(master_->fields_[theirs], record.value(mine), master_->isKeyField_[theirs]);
    }
    if (conds.isEmpty()) return;
    const Database::Route r = master_->db_.route(master_->tableName_);
    const bool found =
        r.connection
            ->scalar(QStringLiteral("SELECT 1 FROM ") + master_->qualifiedTable(r.schema) + QStringLiteral(" WHERE ") +
                         conds.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"),
                     params)
            .isValid();
    if (!found)
        throw TableError(TableError::Kind::MasterMissing, tableName_,
                         QStringLiteral("The record of %1 that this record of %2 belongs to no longer exists; it was "
                                        "deleted by another user")
                             .arg(master_->tableName_, tableName_));
}

// Writes the fields this edit changed, and only those, after checking in the same write
// transaction that the record still exists and that nobody changed those fields since they were
// read: another program's changes of other fields (a counter taken meanwhile) stay as they are.
void Dataset::writeChanges(const Database::Route& r) {
    QVector<int> changed;
    written_.fill(false, fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        if (dirty_.value(i, false) && fields_[i].type != FieldType::AutoInc && !(values_[i] == read_.value(i))) {
            changed << i;
            written_[i] = true;
        }
    QStringList cols, sets;
    QVariantList params;
    for (int i : std::as_const(changed)) {
        cols << quoteId(fields_[i].name);
        sets << quoteId(fields_[i].name) + QStringLiteral(" = ?");
        params << toStorage(fields_[i], values_[i], isKeyField_[i]);
    }
    const bool own = !changed.isEmpty() && !r.connection->inTransaction();
    // A write of its own waits for this program's turn to write in the folder, as a transaction does.
    std::unique_ptr<WriteTurn> turn;
    if (own) turn = std::make_unique<WriteTurn>(db_.folder(), db_.busyTimeout());
    if (own) r.connection->begin(true);
    try {
        sqlite3_stmt* st = r.connection->prepare(QStringLiteral("SELECT rowid%1%2 FROM %3 WHERE rowid = ?")
                                                     .arg(cols.isEmpty() ? QString() : QStringLiteral(","),
                                                          cols.join(QLatin1Char(',')), qualifiedTable(r.schema)));
        QStringList others;
        {
            StatementReset reset(st);
            bindValue(st, 1, rowid_);
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                throw TableError(TableError::Kind::RecordDeleted, tableName_,
                                 QStringLiteral("The record of %1 was deleted by another user").arg(tableName_));
            if (rc != SQLITE_ROW)
                r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Read failed"));
            for (int k = 0; k < changed.size(); ++k) {
                const int i = changed[k];
                if (!(fromStorage(fields_[i], columnValue(st, k + 1)) == read_.value(i))) others << fields_[i].name;
            }
        }
        if (!others.isEmpty())
            throw TableError(TableError::Kind::RecordChanged, tableName_,
                             QStringLiteral("The record of %1 was changed by another user since it was read (%2); "
                                            "your changes were not saved")
                                 .arg(tableName_, others.join(QStringLiteral(", "))));
        if (!sets.isEmpty()) {
            params << rowid_;
            r.connection->run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                  .arg(qualifiedTable(r.schema), sets.join(QLatin1Char(','))),
                              params);
        }
        if (own) r.connection->commit();
    } catch (...) {
        if (own) r.connection->rollback();
        throw;
    }
    for (int i : std::as_const(changed))
        if (isKeyField_[i]) values_[i] = fromStorage(fields_[i], toStorage(fields_[i], values_[i], true));
}

}  // namespace tables
