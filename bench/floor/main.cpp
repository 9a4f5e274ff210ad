// The floor the game is measured against: a bare Qt window with the game window's kinds and
// numbers of controls, pictures and timer, and no game behind them.
//
//   lettergrim_floor [--read FILE] [--round] [ASSETS]
//
// Floor B is the bare window. --read FILE reads FILE's lines at every tick, as a round rereads
// its records file. --round (floor C) adds what a round shows: a 25 x 25 pie repainted at every
// tick and a time box that changes every second, drawn the plain way with QPainter.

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
#include <string>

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

// A tenth of a turn more at every tick, with its percentage on it, as the game's pie shows.
class PieWidget : public QWidget
{
public:
    using QWidget::QWidget;

    void setTenths(int tenths)
    {
        m_tenths = tenths;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        painter.setPen(Qt::red);
        painter.setBrush(Qt::blue);
        const QRect disc = rect().adjusted(0, 0, -1, -1);
        painter.drawEllipse(disc);
        painter.setBrush(Qt::red);
        painter.drawPie(disc, 90 * 16, -m_tenths * 36 * 16);
        // White under exclusive or: the text takes the complement of what lies beneath.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_tenths * 10) + u'%');
    }

private:
    int m_tenths = 0;
};

// Every line of the file, read anew: what a round costs in file reading.
std::size_t readLines(const char *path)
{
    std::FILE *file = std::fopen(path, "r");
    if (!file)
        return 0;
    char line[256];
    std::size_t lines = 0;
    while (std::fgets(line, sizeof line, file))
        ++lines;
    std::fclose(file);
    return lines;
}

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
    const char *readPath = nullptr;
    bool round = false;
    QString assets = LETTERGRIM_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--read" && i + 1 < argc)
            readPath = argv[++i];
        else if (arg == "--round")
            round = true;
        else if (!arg.starts_with("-"))
            assets = QString::fromLocal8Bit(argv[i]);
        else {
            std::fprintf(stderr, "usage: lettergrim_floor [--read FILE] [--round] [ASSETS]\n");
            return 2;
        }
    }
    if (readPath && readLines(readPath) == 0) {
        std::fprintf(stderr, "lettergrim_floor: cannot read %s\n", readPath);
        return 1;
    }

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

    PieWidget *pie = nullptr;
    QLineEdit *clock = nullptr;
    if (round) {
        // Where the game has them, clear of every other control.
        pie = new PieWidget(&window);
        pie->setGeometry(96, 256, 25, 25);
        clock = new QLineEdit(QStringLiteral("0"), &window);
        clock->setGeometry(48, 256, 41, 24);
        clock->setReadOnly(true);
    }

    QTimer timer;
    timer.setInterval(100);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        if (readPath)
            readLines(readPath);
        if (!round)
            return;
        ++ticks;
        pie->setTenths(ticks % 10);
        if (ticks % 10 == 0)
            clock->setText(QString::number(ticks / 10));
    });
    timer.start();

    window.show();
    return app.exec();
}
