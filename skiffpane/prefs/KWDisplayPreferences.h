#pragma once
// The display preferences as QML sees them: one property per preference, written through to the
// model (and so stored and published), with a change signal that carries the value.
//
// Threading contract: the facade lives on the application's thread (Qt's GUI thread), where QML
// reads and writes it. Five of the preferences ("follows outside changes") can change on other
// threads, such as a set request on the connection's reader thread: their subscribers post the
// emission to the application's thread, where it carries the value of that moment. A write from
// QML to one of those five therefore signals twice when it changes the value.
//
// A screen size that no display could show (smaller than the compact display the screens are laid
// out for, or larger than a window can be) is not taken, however it comes: the preference goes back
// to the last size that could be shown, 1024 x 600 when there was none.
//
// The facade keeps a plain pointer to the model, which must outlive it.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "framework/client/DisplayPreferences.h"

namespace skiffpane {

class KWDisplayPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showFullPartName READ showFullPartName WRITE setShowFullPartName NOTIFY showFullPartNameChanged)
    Q_PROPERTY(uint screenResolutionWidth READ screenResolutionWidth WRITE setScreenResolutionWidth NOTIFY
                   screenResolutionWidthChanged)
    Q_PROPERTY(uint screenResolutionHeight READ screenResolutionHeight WRITE setScreenResolutionHeight NOTIFY
                   screenResolutionHeightChanged)
    Q_PROPERTY(QString printerStatusDisplay READ printerStatusDisplay WRITE setPrinterStatusDisplay NOTIFY
                   printerStatusDisplayChanged)
    Q_PROPERTY(uint storedJobsUIView READ storedJobsUIView WRITE setStoredJobsUIView NOTIFY storedJobsUIViewChanged)
    Q_PROPERTY(uint measurementUnit READ measurementUnit WRITE setMeasurementUnit NOTIFY measurementUnitChanged)
    Q_PROPERTY(uint dotsPerInch READ dotsPerInch WRITE setDotsPerInch NOTIFY dotsPerInchChanged)
    Q_PROPERTY(bool hourFormat24 READ hourFormat24 WRITE setHourFormat24 NOTIFY hourFormat24Changed)
    Q_PROPERTY(bool secretDevelopmentSettings READ secretDevelopmentSettings WRITE setSecretDevelopmentSettings NOTIFY
                   secretDevelopmentSettingsChanged)

public:
    // The smallest display the screens are laid out for, and the largest side a window can have.
    static constexpr std::uint32_t kMinWidth = 480;
    static constexpr std::uint32_t kMinHeight = 272;
    static constexpr std::uint32_t kMaxSide = 16384;

    // Measures the screen and has the model make its screen pair (a stored size wins).
    explicit KWDisplayPreferences(DisplayPreferences* model, QObject* parent = nullptr);

    // A facade without parent, with its subscriptions to the model in place.
    static std::shared_ptr<KWDisplayPreferences> create(DisplayPreferences* model);

    bool showFullPartName() const;
    uint screenResolutionWidth() const;
    uint screenResolutionHeight() const;
    QString printerStatusDisplay() const;
    uint storedJobsUIView() const;
    uint measurementUnit() const;
    uint dotsPerInch() const;
    bool hourFormat24() const;
    bool secretDevelopmentSettings() const;

    void setShowFullPartName(bool value);
    void setScreenResolutionWidth(uint value);
    void setScreenResolutionHeight(uint value);
    void setPrinterStatusDisplay(const QString& value);
    void setStoredJobsUIView(uint value);
    void setMeasurementUnit(uint value);
    void setDotsPerInch(uint value);
    void setHourFormat24(bool value);
    void setSecretDevelopmentSettings(bool value);

signals:
    void showFullPartNameChanged(bool value);
    void screenResolutionWidthChanged(uint value);
    void screenResolutionHeightChanged(uint value);
    void printerStatusDisplayChanged(const QString& value);
    void storedJobsUIViewChanged(uint value);
    void measurementUnitChanged(uint value);
    void dotsPerInchChanged(uint value);
    void hourFormat24Changed(bool value);
    void secretDevelopmentSettingsChanged(bool value);

private:
    static void subscribe(const std::shared_ptr<KWDisplayPreferences>& self);
    // Takes the model's size where it can be shown, else puts the shown one back into the model;
    // on the application's thread only.
    void keepShowableSize();

    DisplayPreferences* model_;
    std::uint32_t width_;
    std::uint32_t height_;
};

}  // namespace skiffpane
