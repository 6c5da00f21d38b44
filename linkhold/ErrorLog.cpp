#include "linkhold/ErrorLog.h"

#include "framework/props/PropertyManager.h"
#include "framework/streams/FileStream.h"
#include "platform/text/Conversions.h"

namespace linkhold {

namespace {

constexpr const char* kFileNameGuid = "32244D1F-E72E-4F42-A4DE-CAB2C6AF88A9";
constexpr const char* kFileNameName = "Error Log File Name";

}  // namespace

ErrorLog::ErrorLog(const std::shared_ptr<PropertyTable>& propertyManager, std::shared_ptr<ThreadFactory> threadFactory,
                   int writerPriority, const std::wstring& logPath) {
    fileNameProperty_ = makeStringProperty(platform::text::toUtf8(logPath), kFileNameGuid, kFileNameName,
                                           general_group::kGuid, general_group::kName);
    propertyManager->addProperty(fileNameProperty_);

    auto stream = std::make_unique<FileStream>(logPath, FileStream::Write | FileStream::Append);
    if (stream->good())
        writers_.push_back(
            std::make_unique<AsyncStreamWriter>(std::move(stream), std::move(threadFactory), writerPriority));
}

ErrorLog::~ErrorLog() {
    for (auto& writer : writers_) writer->stop();
    writers_.clear();
}

}  // namespace linkhold
