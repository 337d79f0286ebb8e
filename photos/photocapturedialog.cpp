/*
 * A modal window that lists the computer's cameras, shows the chosen one's live picture and saves
 * its latest frame through saveFrame. Frames flow from the QCamera through the
 * QMediaCaptureSession into the QVideoSink. From there, frameArrived keeps the last image, scales
 * it into the preview and enables Capture. A camera opens when the person picks one, or on first
 * show from the stored captureDriver index. It is closed before another opens, when the dialog
 * finishes and on destruction, and only a pick by the person writes captureDriver.
 */
#include "photos/photocapturedialog.h"
#include "common/prompter.h"
#include "photos/photofile.h"
#include "widgets/widgetprompter.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoSink>

namespace rk::photos {

namespace {
// Frames are scaled into this fixed size keeping their aspect ratio, so a 640 x 480 frame fills it
// exactly.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;
} // namespace

PhotoCaptureDialog::PhotoCaptureDialog(rk::Session& session, rk::Prompter& prompter, const QString& file,
                                       QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_file(file)
{
    setWindowTitle(QStringLiteral("Take Customer Photograph"));

    m_drivers = new QComboBox(this);
    m_drivers->setMinimumWidth(220);
    auto* driverLabel = new QLabel(QStringLiteral("&Driver"), this);
    driverLabel->setBuddy(m_drivers);

    m_preview = new QLabel(this);
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setWordWrap(true);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setStyleSheet(QStringLiteral("QLabel { background: black; color: white; }"));
    m_status = new QLabel(this);
    m_status->setWordWrap(true);

    m_capture = new QPushButton(QStringLiteral("Ca&pture"), this);
    m_capture->setDefault(true);
    // Stays off until the first usable frame arrives, so Capture cannot be pressed before there is
    // a picture.
    m_capture->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);

    m_sink = new QVideoSink(this);
    // The sink is a child widget object of the dialog, while the capture session is owned through
    // this unique_ptr.
    m_captureSession = std::make_unique<QMediaCaptureSession>();
    m_captureSession->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &PhotoCaptureDialog::frameArrived);

    auto* top = new QHBoxLayout;
    top->addWidget(driverLabel);
    top->addWidget(m_drivers, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_capture);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // The names come in QMediaDevices::videoInputs() order, which is also how openCamera indexes a
    // fresh query, so a list row picks the device at the same position.
    m_drivers->addItems(cameraNames());
    if (m_drivers->count() == 0) {
        m_preview->setText(QStringLiteral("No camera was found on this computer."));
        m_status->setText(QStringLiteral("Connect a camera, then open this window again."));
    } else {
        // No row is selected, so nothing opens until the person picks a camera or showEvent
        // restores the stored choice.
        m_drivers->setCurrentIndex(-1);
        m_preview->setText(QStringLiteral("Choose a camera in the Driver list."));
    }
    // QComboBox::activated comes only from the person's choice. So the setCurrentIndex in
    // showEvent neither stores the index again nor opens the camera a second time.
    connect(m_drivers, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || m_drivers->count() == 0)
            return;
        m_session.settings.captureDriver = index;
        openCamera(index);
    });
    connect(m_capture, &QPushButton::clicked, this, &PhotoCaptureDialog::captureClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_drivers->setFocus();
}

PhotoCaptureDialog::~PhotoCaptureDialog()
{
    closeCamera();
}

void PhotoCaptureDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show restores the stored camera; showing the window again after a hide keeps
    // whatever is open.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const int stored = m_session.settings.captureDriver;
    // An index of -1, or one past the list such as a removed camera, opens nothing and leaves the
    // setting as stored.
    if (stored >= 0 && stored < m_drivers->count()) {
        m_drivers->setCurrentIndex(stored);
        openCamera(stored);
    }
}

void PhotoCaptureDialog::openCamera(int index)
{
    closeCamera();
    // The device list is queried afresh because a camera may have gone since the combo box was
    // filled.
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size()) {
        m_status->setText(QStringLiteral("This camera is no longer connected."));
        return;
    }
    const QCameraDevice& device = devices.at(index);
    m_camera = std::make_unique<QCamera>(device);
    // About 15 frames a second at the size nearest to 640 x 480.
    QCameraFormat best;
    for (const QCameraFormat& f : device.videoFormats()) {
        // Only formats whose frame-rate range contains 15 qualify. Of these, the one with the
        // pixel count nearest 307,200 wins: 800 x 600 (distance 172,800) beats 1280 x 720
        // (distance 614,400), and the first of equal ones is kept.
        if (f.minFrameRate() > 15 || f.maxFrameRate() < 15)
            continue;
        const auto distance = [](const QCameraFormat& c) {
            return qAbs(c.resolution().width() * c.resolution().height() - 640 * 480);
        };
        if (best.isNull() || distance(f) < distance(best))
            best = f;
    }
    // With no qualifying format, the camera keeps its own default.
    if (!best.isNull())
        m_camera->setCameraFormat(best);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        m_status->setText(QStringLiteral("The camera cannot be used: %1").arg(text));
    });
    m_captureSession->setCamera(m_camera.get());
    m_preview->setText(QStringLiteral("Waiting for the camera..."));
    m_status->clear();
    m_camera->start();
}

void PhotoCaptureDialog::closeCamera()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // The camera is detached from the session before it is destroyed, so the session never refers
    // to a deleted camera.
    m_captureSession->setCamera(nullptr);
    m_camera.reset();
}

void PhotoCaptureDialog::frameArrived(const QVideoFrame& frame)
{
    // Invalid frames and failed conversions are dropped, leaving the last good frame in place.
    if (!frame.isValid())
        return;
    QImage image = frame.toImage();
    if (image.isNull())
        return;
    // The frame is kept at full size; only the preview copy is scaled.
    m_lastFrame = image;
    m_preview->setPixmap(QPixmap::fromImage(
        image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_capture->setEnabled(true);
}

void PhotoCaptureDialog::captureClicked()
{
    // On failure the message is shown and the window stays open for another try.
    const QString failure = saveFrame(m_lastFrame, m_file);
    if (!failure.isEmpty()) {
        m_prompter.message(rk::kCaptionSmallV, failure, rk::Icon::Warning);
        return;
    }
    accept();
}

void PhotoCaptureDialog::done(int result)
{
    // However the window closes, the camera is let go.
    closeCamera();
    QDialog::done(result);
}

bool capturePhoto(rk::Session& session, const QString& file, QWidget* parent)
{
    rk::WidgetPrompter prompter(parent);
    PhotoCaptureDialog dialog(session, prompter, file, parent);
    // True only after captureClicked has saved the frame and called accept; Cancel or closing the
    // window gives false.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rk::photos
