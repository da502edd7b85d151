// The link between a control and a dataset: it follows the dataset's events (the current record
// changed, a field changed, the state changed) and carries out the control's steps on the dataset
// so that no table error crosses the event loop: an error is shown through the message service.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace tables {
class Dataset;
}

namespace ui {

class MessageService;

class DataLink : public QObject {
    Q_OBJECT
public:
    explicit DataLink(QObject* parent = nullptr);
    ~DataLink() override;

    void setDataset(tables::Dataset* dataset);
    tables::Dataset* dataset() const;
    // An open dataset.
    bool isActive() const;
    // The dataset is in edit or insert mode.
    bool isEditing() const;
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    bool canModify() const { return isActive() && !readOnly_; }

    // Puts the dataset into edit mode unless it is already editing; a dataset without a current
    // record gets a new one. False when the link cannot modify or the dataset refused.
    bool edit();
    bool post();
    bool cancel();

    // Runs a step on the dataset. A table error (or any other exception) is shown through the
    // message service (without one, written to the log) and the step reports false.
    bool run(const std::function<void()>& step) const;
    void setMessageService(MessageService* messages) { messages_ = messages; }
    MessageService* messageService() const { return messages_; }
    void report(const QString& message) const;

signals:
    void activeChanged(bool active);
    // The current record is another one, or was posted, cancelled or newly inserted.
    void recordChanged();
    // One field of the current record took a new value.
    void fieldChanged(const QString& field);
    void stateChanged();

private:
    void onDataChange(const QString& field);
    void onStateChange();
    void detach();

    QPointer<tables::Dataset> dataset_;
    QList<QMetaObject::Connection> connections_;
    bool wasActive_ = false;
    bool readOnly_ = false;
    MessageService* messages_ = nullptr;
};

}  // namespace ui
