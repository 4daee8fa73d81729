#pragma once
// "Paramètres Pointures ": the foot length that the plate reads, and the shoe size it makes in the
// chosen chart (Europe, United Kingdom, United States) for a man, a woman or a child. Nothing is
// written back to the examination.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace norv::app {

class TfmShoeSize : public QDialog {
    Q_OBJECT
public:
    // `database`: the database whose "shoechart" table holds the chart.
    explicit TfmShoeSize(const QString& database, QWidget* parent = nullptr);

    // The size times ten for a foot length in millimetres: the first row of the chart, in its
    // order, whose length reaches it; the last row for a longer foot; 0 without a chart.
    // Gender 0 a man, any other a woman or a child; chart 1 the United Kingdom, 2 the United
    // States, any other Europe.
    int ShoeSizeFor(int gender, int chart, int lengthMm) const;

    // One reading of the plate; nothing shown while there is none.
    void tmReadTimer();

    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* cbGender = nullptr;
    QComboBox* cbChart = nullptr;
    QPushButton* btnOk = nullptr;
    QTimer* tmRead = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString database_;
};

} // namespace norv::app
