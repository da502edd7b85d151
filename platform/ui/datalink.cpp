/*
 * Follows one dataset through a guarded pointer and the connections made in setDataset, and turns
 * its data and state signals into recordChanged, fieldChanged, activeChanged and stateChanged.
 * wasActive_ holds the open state last reported, so onStateChange emits activeChanged only on a
 * change; setDataset and the dataset's destruction report it every time. edit, post and cancel
 * pass their dataset call through run, which turns a table error or another standard exception
 * into a reported message and false.
 */
#include "datalink.h"

#include "messageservice.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

#include <QDebug>
#include <exception>

namespace ui {

using tables::Dataset;

DataLink::DataLink(QObject* parent) : QObject(parent) {}

DataLink::~DataLink() {
    detach();
}

void DataLink::detach() {
    // Only the connections made by this link are dropped, so the link can move to another dataset
    // without old slots staying attached.
    for (const QMetaObject::Connection& c : std::as_const(connections_)) disconnect(c);
    connections_.clear();
}

void DataLink::setDataset(Dataset* dataset) {
    // Setting the same dataset again neither reconnects nor emits.
    if (dataset == dataset_) return;
    detach();
    dataset_ = dataset;
    if (dataset) {
        connections_ << connect(dataset, &Dataset::dataChange, this, &DataLink::onDataChange)
                     << connect(dataset, &Dataset::stateChange, this, &DataLink::onStateChange)
                     << connect(dataset, &QObject::destroyed, this, [this] {
                            // The connections go with the dataset, so the list is only emptied;
                            // the link then reports itself inactive and its record as changed.
                            connections_.clear();
                            wasActive_ = false;
                            emit activeChanged(false);
                            emit recordChanged();
                        });
    }
    wasActive_ = isActive();
    emit activeChanged(wasActive_);
    emit recordChanged();
}

tables::Dataset* DataLink::dataset() const {
    return dataset_.data();
}

bool DataLink::isActive() const {
    return dataset_ && dataset_->isOpen();
}

bool DataLink::isEditing() const {
    return isActive() && dataset_->isEditing();
}

void DataLink::onDataChange(const QString& field) {
    // An empty field name is taken as a change of the whole record.
    if (field.isEmpty())
        emit recordChanged();
    else
        emit fieldChanged(field);
}

void DataLink::onStateChange() {
    const bool active = isActive();
    // Opening or closing also counts as a record change, since controls must then show the new
    // record or none.
    if (active != wasActive_) {
        wasActive_ = active;
        emit activeChanged(active);
        emit recordChanged();
    }
    emit stateChanged();
}

bool DataLink::edit() {
    if (!canModify()) return false;
    // A dataset that is already editing counts as success without being called again.
    if (isEditing()) return true;
    return run([this] { dataset_->edit(); });
}

bool DataLink::post() {
    if (!isActive()) return false;
    return run([this] { dataset_->post(); });
}

bool DataLink::cancel() {
    if (!isActive()) return false;
    return run([this] { dataset_->cancel(); });
}

bool DataLink::run(const std::function<void()>& step) const {
    try {
        step();
        return true;
    } catch (const tables::TableError& e) {
        // A TableError reports its message(); any other standard exception reports its what(). An
        // exception of any other type goes on to the caller.
        report(e.message());
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    }
    return false;
}

void DataLink::report(const QString& message) const {
    if (messages_)
        messages_->error(message);
    else
        qWarning().noquote() << message;
}

}  // namespace ui

#include "moc_datalink.cpp"
