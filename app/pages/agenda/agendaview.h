#pragma once
// The agenda grid through Qt: a model whose display text is each cell's code and whose hint is the
// appointment's, a delegate that paints cells by their codes, and the grid drawn as one picture for
// the print.
#include "app/pages/agenda/agendagrid.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTime>
#include <functional>

namespace norv::app {

class TAgendaModel : public QAbstractTableModel {
public:
    TAgendaModel(const TAgendaGrid& grid, const TAgendaSettings*& settings, QObject* parent = nullptr)
        : QAbstractTableModel(parent), grid_(grid), settings_(settings)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_.RowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_.ColumnCount(); }
    QVariant data(const QModelIndex& index, int role) const override;
    // The grid was laid out or filled again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    const TAgendaGrid& Grid() const { return grid_; }

private:
    const TAgendaGrid& grid_;
    const TAgendaSettings*& settings_;
};

class TAgendaDelegate : public QStyledItemDelegate {
public:
    explicit TAgendaDelegate(const TAgendaGrid& grid, QObject* parent = nullptr) : QStyledItemDelegate(parent), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The time the current-time arrow follows.
    std::function<QTime()> Clock = [] { return QTime::currentTime(); };

    // A slot where an appointment ends part-way: a tab of its colour at the left third.
    static void DrawPartialSlot(QPainter& painter, const QRect& rect, unsigned colour);

private:
    const TAgendaGrid& grid_;
};

// The grid drawn into a picture of that size: times, headers spanning their columns, names, and
// the appointments with their phone and purpose on their later slots.
QImage RenderGridPicture(const TAgendaGrid& grid, const TAgendaSettings& settings, int width, int height);

} // namespace norv::app
