// The capture window and the saved bitmap. No camera is attached here: the
// window must say so and stay usable; frames are fed to it the way a camera
// delivers them (through its video sink).

#include "photos/photocapturedialog.h"
#include "photos/photofile.h"
#include "testsupport/keyboardrules.h"
#include "testsupport/scriptedprompter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <gtest/gtest.h>

#include <cstring>

using rk::photos::PhotoCaptureDialog;

namespace {

// A test card: left half red, right half blue, a green band at the top.
QImage testCard(QSize size, QColor left = Qt::red)
{
    // ARGB32 with the top eighth green: for 120 rows that is rows 0 to 14. Below it, the left
    // colour runs up to half the width and blue fills the rest.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, y < size.height() / 8 ? QColor(Qt::green) : x < size.width() / 2 ? left : QColor(Qt::blue));
    return image;
}

// The frame as a camera hands it over: 32-bit BGRA lines in mapped memory.
QVideoFrame cameraFrame(const QImage& image)
{
    // A single BGRA8888 plane of the image's own size, so no scaling happens on the way in.
    QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_BGRA8888));
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y), size_t(argb.width() * 4));
    frame.unmap();
    return frame;
}

void expectCard(const QString& file, QSize size, QColor left)
{
    // Reads the saved file back, checking that it reads as a BMP of the same size.
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), size);
    // For 160 x 120, the samples are (40, 60) in the left colour, (120, 60) in blue and (80, 2) in
    // green.
    EXPECT_EQ(back.pixelColor(size.width() / 4, size.height() / 2), left);
    EXPECT_EQ(back.pixelColor(3 * size.width() / 4, size.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(back.pixelColor(size.width() / 2, 2), QColor(Qt::green));
}

// Each test gets a fresh temporary folder. file() lies in a pics folder that does not exist yet,
// so saving must create it.
class CaptureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    rk::Session session;
    rk::test::ScriptedPrompter prompter;
    QString file() const { return dir.path() + QStringLiteral("/pics/cust00042.bmp"); }
};

TEST_F(CaptureTest, WithoutACameraTheWindowSaysSoAndCapturesNothing)
{
    // Also with a stored choice that no longer exists.
    for (int stored : {-1, 0, 3}) {
        // -1 is no stored choice, 0 a first camera and 3 a camera past the list; with an empty
        // list, none of them opens anything.
        SCOPED_TRACE(stored);
        session.settings.captureDriver = stored;
        PhotoCaptureDialog dialog(session, prompter, file());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Take Customer Photograph"));
        EXPECT_EQ(dialog.driverList()->count(), 0);
        EXPECT_FALSE(dialog.cameraOpen());
        EXPECT_EQ(dialog.preview()->text(), QStringLiteral("No camera was found on this computer."));
        EXPECT_FALSE(dialog.captureButton()->isEnabled());
        // The keyboard rules must hold even in this reduced window.
        EXPECT_EQ(rk::test::keyboardFaults(&dialog), QStringList());
        if (stored == -1) {
            // A screenshot of the no-camera window is kept once, on the first pass.
            QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
            EXPECT_TRUE(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/capture-no-camera.png")));
        }
        dialog.reject();
        // Neither showing nor closing the window writes the stored choice.
        EXPECT_EQ(session.settings.captureDriver, stored);
    }
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(CaptureTest, CaptureSavesTheLastFrameAsABitmapAndASecondReplacesIt)
{
    const QSize size(160, 120);
    {
        PhotoCaptureDialog dialog(session, prompter, file());
        dialog.show();
        // Two frames in a row: only the last one, with red, must reach the file.
        dialog.videoSink()->setVideoFrame(cameraFrame(testCard(size, Qt::yellow)));
        dialog.videoSink()->setVideoFrame(cameraFrame(testCard(size, Qt::red)));
        ASSERT_TRUE(dialog.captureButton()->isEnabled());
        EXPECT_FALSE(dialog.preview()->pixmap().isNull());
        dialog.captureButton()->click();
        // Capture saved the frame and closed the window with OK.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    expectCard(file(), size, Qt::red);

    // The same member again: the same file, the new picture.
    {
        PhotoCaptureDialog dialog(session, prompter, file());
        dialog.show();
        // A single frame is enough to enable Capture.
        dialog.videoSink()->setVideoFrame(cameraFrame(testCard(size, Qt::magenta)));
        dialog.captureButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    expectCard(file(), size, Qt::magenta);
    // No temporary file is left beside the picture.
    EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral(".part")));
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(CaptureTest, AFileThatCannotBeWrittenIsSaidAndTheWindowStaysOpen)
{
    // The picture folder is a file here.
    QFile blocker(dir.path() + QStringLiteral("/pics"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PhotoCaptureDialog dialog(session, prompter, file());
    dialog.show();
    dialog.videoSink()->setVideoFrame(cameraFrame(testCard(QSize(64, 48))));
    dialog.captureButton()->click();
    // The failure is reported through the prompter and the window stays open.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("The folder %1 cannot be created.").arg(dir.path() + QStringLiteral("/pics")));
    // Without any frame, saveFrame returns its message before creating a folder or writing a file.
    EXPECT_EQ(rk::photos::saveFrame(QImage(), file()), QStringLiteral("The camera has not delivered a picture yet."));
}

} // namespace
