#pragma once
// The cassette window's table model: the ids of the cassettes shown, in the
// order shown, and nothing more; a cassette's figures are read from the file
// when the view draws its row (a few hundred kept at a time). The ids arrive
// in slices from the catalogue's CassetteSource, the first at once and the
// rest from the event loop, as the film list's model does, so that 200,000
// tapes never hold the window.
//
// The length, the label and the mark are edited in place: the model hands
// each edit to the window's writer (setWriter), which stores it at once, and
// shows the cassette as stored.

#include <cassette_schema.h>
#include <cassette_source.h>

#include <QAbstractTableModel>
#include <QCache>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace cassettes {

class CassetteModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using Writer = std::function<catalogue::Result<catalogue::Cassette>(const QString &number,
                                                                        const catalogue::CassetteChange &change)>;

    CassetteModel(std::unique_ptr<catalogue::CassetteSource> source, QObject *parent);
    ~CassetteModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setWriter(Writer writer) { writer_ = std::move(writer); }
    void setFilter(const QString &filter);
    QString filter() const { return filter_; }
    // "Etsi tilaa": the tapes with room, fullest first; nullopt shows all again.
    void setRoom(const std::optional<catalogue::CassetteSource::Room> &room);
    std::optional<catalogue::CassetteSource::Room> room() const { return room_; }
    catalogue::CassetteSource::Order order() const { return order_; }
    void setDefaultLength(int minutes);
    int defaultLength() const { return source_->defaultLength(); }
    // Searches again (the catalogue changed).
    void reload();

    qint64 cassetteId(int row) const { return ids_[size_t(row)]; }
    int rowOfCassette(qint64 id) const;
    // A shown cassette's figures (an empty one when it is no longer in the file).
    catalogue::Cassette cassette(int row) const;
    catalogue::CassetteSource &source() const { return *source_; }
    bool isComplete() const { return complete_; }
    void finishSearch();
    catalogue::Result<qint64> dataVersion() { return source_->dataVersion(); }
    // "12 / 200 000 kasettia"
    QString countText() const;

    static constexpr int sliceMs = 15;
    static constexpr int firstRows = 200;

signals:
    void countChanged();
    void failed(const catalogue::StoreError &error);
    // A write of the window's own: what the card window's film list shows is unchanged.
    void cassetteStored(qint64 id);

private:
    void restart();
    void findMore(qsizetype enough = -1);
    const catalogue::Cassette &cached(qint64 id) const;

    std::unique_ptr<catalogue::CassetteSource> source_;
    Writer writer_;
    catalogue::CassetteSource::Order order_;
    std::optional<catalogue::CassetteSource::Room> room_;
    QString filter_;
    std::vector<qint64> ids_;
    qint64 total_ = 0;
    bool complete_ = true;
    QTimer *next_;
    mutable QCache<qint64, catalogue::Cassette> cassettes_{600};
};

} // namespace cassettes
