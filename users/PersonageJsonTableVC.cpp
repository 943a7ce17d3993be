/*
 * Keeps a personal tab's items as the raw JSON array and pages it in fifteens. requestItems asks
 * for the next page, its callback replaces or extends the array, and the table reads rows through
 * numberOfRowsInSection and itemAt.
 */
#include "users/PersonageJsonTableVC.h"

namespace {
constexpr const char* kPageLength = "15";
}  // namespace

void PersonageJsonTableVC::requestItems(RefreshBaseView& view, const std::string& action, pf::Json parameters)
{
    // begin comes from how many items are held; no array counts as zero.
    parameters["begin"] = pageBegin(dataList.is_array() ? dataList.size() : 0);
    parameters["plen"] = kPageLength;
    requestPage(view, action, parameters, "list", cacheKey(),
                [this](const pf::Json& rows, bool replace) {
                    if (replace || !dataList.is_array())
                        dataList = pf::Json::array();
                    for (const auto& item : rows)
                        dataList.push_back(item);
                });
}

int PersonageJsonTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    // The first time the table asks, the cached first page stands in until a reply comes.
    if (!dataList.is_array())
        dataList = cachedRows(cacheKey(), "list");
    return static_cast<int>(dataList.size());
}

const pf::Json* PersonageJsonTableVC::itemAt(int row) const
{
    // Rows before the array exists, or past its end, have no item.
    if (!dataList.is_array() || row < 0 || row >= static_cast<int>(dataList.size()))
        return nullptr;
    return &dataList[std::size_t(row)];
}
