// The table that the build generates from the page folder (see
// tools/asset_table); its data lives in the generated embedded_assets.cpp.
#include "manifest/asset_table.h"

namespace pf::manifest {

extern const AssetTableData kEmbeddedAssetTable;

const AssetTable& embedded_asset_table() {
    static const AssetTable table(kEmbeddedAssetTable);
    return table;
}

}  // namespace pf::manifest
