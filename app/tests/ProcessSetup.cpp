// What the program sets up once at launch, set up before the first test: a
// test that points the data folder elsewhere for its length must not become
// the place the operation log lives for every test after it.

#include "log/GXPDFHeapLog.h"

#include <gtest/gtest.h>

namespace process_setup {

namespace {

class OperationLogAtLaunch : public ::testing::Environment {
public:
    void SetUp() override { GXPDFHeapLog::pdfHeapLog(); }
};

[[maybe_unused]] ::testing::Environment *const operationLogAtLaunch =
    ::testing::AddGlobalTestEnvironment(new OperationLogAtLaunch);

} // namespace

} // namespace process_setup
