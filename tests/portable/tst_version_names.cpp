// The names the settings folder is made of, read from this program's own version resource,
// which carries the kiosk's company and product names.
#include "check.h"
#include "platform/version_names.h"

TEST(namesOfTheVersionResource)
{
    const VersionNames names = executableVersionNames();
    CHECK_EQ(names.company, std::string(PRICE_CHECKER_COMPANY));
    CHECK_EQ(names.product, std::string(PRICE_CHECKER_PRODUCT));
}
