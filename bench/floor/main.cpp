// The floor the game is measured against: a bare Qt window with the game window's kinds and
// numbers of controls, pictures and timer, and no game behind them.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEdits = 35;
constexpr int kButtons = 32;
constexpr int kCheckBoxes = 2;
constexpr int kPictures = 11;
constexpr int kPaintedWidgets = 3;

class PaintedWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::blue);
        painter.fillRect(rect().adjusted(0, height() / 3, 0, 0), Qt::red);
    }
};

// Places controls left to right, row by row, as a form designer would leave them.
class Flow
{
public:
    explicit Flow(QWidget *window)
        : m_window(window)
    {
    }
    template <typename Widget> Widget *place(Widget *widget, int width, int height)
    {
        if (m_x + width > m_window->width()) {
            m_x = 4;
            m_y += m_rowHeight + 4;
            m_rowHeight = 0;
        }
        widget->setGeometry(m_x, m_y, width, height);
        m_x += width + 4;
        m_rowHeight = std::max(m_rowHeight, height);
        return widget;
    }

private:
    QWidget *m_window;
    int m_x = 4;
    int m_y = 4;
    int m_rowHeight = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const QString assets = argc > 1 ? QString::fromLocal8Bit(argv[1]) : LETTERGRIM_ASSETS_DIR;

    QWidget window;
    window.setWindowTitle("Lettergrim floor");
    window.resize(552, 380);

    for (int i = 0; i < kPictures; ++i) {
        auto *picture = new QLabel(&window);
        picture->setGeometry(336, 120, 153, 201);
        const QString name = i == 0 ? "Image4" : QString("man%1").arg(i);
        const QPixmap pixmap(assets + "/" + name + ".png");
        if (pixmap.isNull()) {
            std::fprintf(stderr, "lettergrim_floor: cannot load %s/%s.png\n", qPrintable(assets),
                qPrintable(name));
            return 1;
        }
        picture->setPixmap(pixmap);
        picture->setVisible(i == 0);
    }

    Flow flow(&window);
    for (int i = 0; i < kPaintedWidgets; ++i)
        flow.place(new PaintedWidget(&window), 41, 25);
    QLineEdit *answer = nullptr;
    for (int i = 0; i < kEdits; ++i) {
        answer = flow.place(new QLineEdit(QString::number(i), &window), 41, 24);
        answer->setReadOnly(i % 3 != 0);
    }
    answer->hide();
    for (int i = 0; i < kButtons; ++i) {
        auto *button = flow.place(new QPushButton(QString(QChar('A' + i % 26)), &window), 33, 33);
        button->setVisible(i < kButtons - 2);
    }
    auto *player = flow.place(new QToolButton(&window), 29, 30);
    player->setText("Play");
    player->hide();
    for (int i = 0; i < kCheckBoxes; ++i) {
        auto *box = flow.place(new QCheckBox("Sound", &window), 57, 17);
        box->setChecked(true);
        box->setVisible(i == 0);
    }
    auto *memo = new QPlainTextEdit(&window);
    memo->setGeometry(8, 64, 529, 281);
    memo->setReadOnly(true);
    memo->setPlainText("About:\n\nA bare window with the game's controls and no game.\n");
    memo->hide();

    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &window, [] {});
    timer.start();

    window.show();
    return app.exec();
}
