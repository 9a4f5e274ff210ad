#include "platform/widgets/image.h"

#include "platform/base/sysutils.h"
#include "platform/widgets/compact_image.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>

// A picture keeps its own pixels at every device pixel ratio: scaled without smoothing, so a
// drawing of a few flat colours keeps exactly those colours.
class PictureWidget : public QLabel
{
public:
    using QLabel::QLabel;

    void setPicture(const QImage &image)
    {
        take(image);
        update();
    }

    // Read when first painted: the gallows' later stages are hidden at the start and most
    // never show in a round, so reading them then would only slow the start.
    void setPictureFile(const QString &name)
    {
        m_unread = name;
        m_image = m_shown = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_unread.isEmpty()) {
            const QImage image = QImageReader(m_unread).read();
            m_unread.clear();
            if (!image.isNull())
                take(image);
        }
        if (m_image.isNull())
            return;
        const qreal ratio = devicePixelRatioF();
        if (m_shown.isNull() || m_shown.devicePixelRatio() != ratio) {
            // Made once here, in a format the screen takes by a plain copy: converted while
            // drawn, its rows would go to Qt's helper threads on every paint.
            const QImage full = m_image.convertToFormat(m_image.hasAlphaChannel()
                    ? QImage::Format_ARGB32_Premultiplied
                    : QImage::Format_RGB32);
            const QSize device(qRound(m_image.width() * ratio), qRound(m_image.height() * ratio));
            m_shown = device == m_image.size()
                ? full
                : full.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_shown.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), m_shown);
    }

private:
    void take(const QImage &image)
    {
        m_unread.clear();
        m_image = compactImage(image);
        m_shown = QImage();
    }

    QString m_unread; // a file whose header was checked, still to be read
    QImage m_image;
    QImage m_shown; // m_image at the device's resolution
};

void TImage::create(TControl &parent, int left, int top, int width, int height)
{
    attach(new PictureWidget(parent.widget()), parent, left, top, width, height);
}

void TImage::loadPicture(const std::string &path)
{
    const QString name = QString::fromStdString(path);
    if (!QFileInfo::exists(name))
        throw EInOutError(IoCode::FileNotFound);
    QImageReader reader(name);
    // Only the program's own resources wait: a file on disk might change or go before it shows.
    if (m_widget->isHidden() && name.startsWith(u':') && reader.canRead()) {
        picture()->setPictureFile(name);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw EInOutError(IoCode::FileAccessDenied);
        throw Exception("Bitmap image is not valid");
    }
    picture()->setPicture(image);
}

PictureWidget *TImage::picture() const { return static_cast<PictureWidget *>(m_widget); }
