#pragma once
// A display preferences model on a manager of the test's own printer root, and a Qt application.

#include <memory>

#include "framework/client/DisplayPreferences.h"
#include "framework/client/PICLIFConfig.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/props/tests/TempPrinterRoot.h"
#include "skiffpane/tests/QtTestSupport.h"

namespace skiffpane::testing {

inline constexpr wchar_t kPropertyFile[] = L"/store/AppPreferences.ini";
inline constexpr wchar_t kOverrideFile[] = L"/boot/AppPreferencesOverride.ini";

class PreferencesTest : public TempPrinterRoot {
protected:
    void SetUp() override {
        TempPrinterRoot::SetUp();
        guiApplication();
        PICLIFConfig::instance().setComponent("Skiffpane", "38D1431E-6153-4773-8A5C-7BCA173263F7", "Skiffpane");
        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, kPropertyFile, kOverrideFile);
    }
    void TearDown() override {
        deliverPosted();
        manager.reset();
        TempPrinterRoot::TearDown();
    }

    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(251);
    std::shared_ptr<PublishingPropertyManager> manager;
};

}  // namespace skiffpane::testing
