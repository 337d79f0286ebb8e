#pragma once
// "Take Customer Photograph": the cameras as the "Driver" list, the live
// picture of the chosen one, "Ca&pture" saving the current frame as a
// bitmap and closing with OK, "&Cancel". The chosen camera's index is kept
// as the "CapDriver" setting. Without a camera the window says so and
// nothing can be captured.

#include "session/session.h"

#include <QDialog>
#include <QImage>
#include <QVideoFrame>
#include <memory>

class QCamera;
class QComboBox;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoSink;

namespace rk {
class Prompter;
}

namespace rk::photos {

class PhotoCaptureDialog : public QDialog {
    Q_OBJECT
public:
    PhotoCaptureDialog(rk::Session& session, rk::Prompter& prompter, const QString& file, QWidget* parent = nullptr);
    ~PhotoCaptureDialog() override;

    QComboBox* driverList() const { return m_drivers; }
    QPushButton* captureButton() const { return m_capture; }
    QLabel* preview() const { return m_preview; }
    // Where the camera's frames arrive (a test feeds its own).
    QVideoSink* videoSink() const { return m_sink; }
    // True while a camera is open.
    bool cameraOpen() const { return m_camera != nullptr; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openCamera(int index);
    void closeCamera();
    void frameArrived(const QVideoFrame& frame);
    void captureClicked();

    rk::Session& m_session;
    rk::Prompter& m_prompter;
    QString m_file;
    QComboBox* m_drivers = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_capture = nullptr;
    QPushButton* m_cancel = nullptr;
    QVideoSink* m_sink = nullptr;
    std::unique_ptr<QMediaCaptureSession> m_captureSession;
    std::unique_ptr<QCamera> m_camera;
    QImage m_lastFrame;
    bool m_shownOnce = false;
};

// The member window's "Ca&pture...": the window, modal; true when a picture
// was saved to `file`.
bool capturePhoto(rk::Session& session, const QString& file, QWidget* parent);

} // namespace rk::photos
