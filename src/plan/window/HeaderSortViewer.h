// A small popup for the order of a word folder. A click on a column steps it from unsorted to ascending and
// descending; dragging a column to the left gives it priority.
#pragma once

#include <QHeaderView>

#include <array>
#include <functional>

class THeaderSortViewer : public QHeaderView
{
public:
    THeaderSortViewer(const QString& descriptor, QWidget* parent);

    QString Descriptor() const;
    std::function<void(const QString& descriptor)> OnChange;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    bool event(QEvent* event) override;

private:
    enum class Order
    {
        None,
        Ascending,
        Descending
    };

    void SetDescriptor(const QString& descriptor);
    void Click(int section);
    void Changed();

    // By section. The first one is the reset button.
    std::array<Order, 6> orders_{};
};
