/*
 * Replaces the codes in land-use and soil grids by the positions of their entries in the parameter
 * tables, so that later lookups can go straight by cell value. Renumber does this for either kind
 * of grid, and first checks that the table has each code in the catchment. With a multilayer
 * table, land use takes two steps: the source grid gets indices of that table, and LanduseLayers
 * translates them into one grid of land-use indices per layer. When the source is read again, both
 * steps must be repeated in this order.
 */
#include "setup/table_codes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "setup/derived_grid.h"

namespace brumo {
namespace {

constexpr std::string_view kRule =
    "-----------------------------------------------------------------------\n";

/// By code. The key is a grid's value, so that one with a fraction is found as little as any other
/// unknown code.
using IndexByCode = std::unordered_map<double, int>;

/// Of entries with the same code, the last holds that does not stand at the index of its code.
IndexByCode IndexCodes(const auto& table) {
  IndexByCode indices;
  for (int index = 1; index <= table.size(); ++index) {
    const int code = table[index].code;
    // An entry at the index of its own code is entered only if the code is new. Codes 3, 7, 3 map
    // 3 to 1, and codes 5, 5, 8 map 5 to 2.
    if (code != index || !indices.contains(code)) indices[code] = index;
  }
  return indices;
}

/// What the messages about one kind of grid say.
struct CodeMessages {
  std::string_view checking;
  std::string_view replacing;
  std::string_view noun;
  std::string_view table;
  ErrorCode error;
};

constexpr CodeMessages kLanduseMessages = {"1.: checking codes in land use grid",
                                           "2.:replacing codes in land use grid ", "land use ",
                                           "the land use table in ", ErrorCode::kLanduseCode};
constexpr CodeMessages kMultilayerMessages = {
    kLanduseMessages.checking, kLanduseMessages.replacing, kLanduseMessages.noun,
    "the multilayer-landuse-table in ", ErrorCode::kMultilayerCode};
constexpr CodeMessages kSoilMessages = {"1.: checking soil type codes",
                                        "2.:replacing soil type codes ", "soil type ", "",
                                        ErrorCode::kSoilCode};

// Expects codes, not indices: a second run on the same grid would take the indices for codes. The
// whole catchment is checked before the first value is replaced.
void Renumber(DiagStream& diag, GridTableEntry& entry, const auto& table,
              const CodeMessages& messages) {
  const IndexByCode indices = IndexCodes(table);
  diag.Debug(messages.checking);
  for (const double code : entry.grid.cells()) {
    if (indices.contains(code)) continue;
    diag.Fatal(messages.error, "\n", kRule, messages.noun, code, " in grid ", entry.file_name, " (",
               entry.identifier, ")\nis not present in ", messages.table, "the control file \n",
               kRule, "\n");
  }

  diag.Debug(messages.replacing, entry.file_name);
  for (int index = 1; index <= table.size(); ++index) {
    if (table[index].code != index) diag.Debug(table[index].code, " replaced by ", index, " ...");
  }
  Matrix values = entry.grid.ToMatrix();
  // Each value is looked up once by its old code, so a table with the codes 2, 1 swaps the two
  // without mixing them up. The matrix may also hold values that were not checked above; those
  // without an entry stay as they are.
  for (double& value : values.values()) {
    if (const auto found = indices.find(value); found != indices.end()) value = found->second;
  }
  entry.grid.Assign(Grid(entry.grid.domain(), values));
}

/// The land-use indices of the layers of the multilayer entry `line`.
std::vector<double> LayerIndices(const modelobject& module, const MultilayerLanduseEntry& entry,
                                 int line, const IndexByCode& indices) {
  std::vector<double> layers;
  for (const int code : entry.LayerCodes) {
    const bool empty = code <= std::max(module.nodata(), kMissingValue);
    // Each code adds one element to layers, so it is empty only at the first code. Later layers
    // may be empty, the first may not.
    if (empty && layers.empty()) {
      module.diag().Fatal(ErrorCode::kLayerCode, "\n\n", kRule,
                          "Error: the first Layer code of each MultiLayer-Landuse Entry \n"
                          "must be a valid entry (not 9999 or larger):\nHere, line ",
                          line, " contains ", code, " as first layer code.\n", kRule, "\n");
    }
    if (!empty && !indices.contains(code)) {
      module.diag().Fatal(ErrorCode::kLayerCode, "\n", kRule,
                          "Error: not all layer codes from landuse ", entry.code,
                          " from MultiLayer_Landuse-Table\n"
                          "are present in the landuse-table in the control file: Here, code ",
                          code, " is missing.\n", kRule, "\n");
    }
    // An empty layer still takes its place, so that the position in the vector remains the number
    // of the layer less one. The lookup cannot miss, as unknown codes were dealt with above.
    layers.push_back(empty ? module.nodata() : indices.at(code));
  }
  return layers;
}

// Only logs the replacements that LayerIndices makes; neither table is changed.
void ReportLayerReplacements(DiagStream& diag, const LanduseTable& landuse,
                             const MultilayerLanduseTable& multilayer) {
  for (int index = 1; index <= landuse.size(); ++index) {
    const int code = landuse[index].code;
    if (code == index) continue;
    for (int line = 1; line <= multilayer.size(); ++line) {
      for (int layer = 1; layer <= multilayer[line].LayerCount(); ++layer) {
        if (multilayer[line].LayerCodes[layer - 1] != code) continue;
        diag.Debug("Code replacement in MultiLayer-Landuse ", line, ": changed Layer-Code #", layer,
                   " from ", code, " to ", index);
      }
    }
  }
}

/// A supplied grid of this name would hide the layer grid, and its codes be taken for indices.
std::string LayerIdentifier(const modelobject& module, int layer) {
  std::string identifier = Concat("landuse", layer);
  if (module.FindGrid(identifier)) {
    module.diag().Fatal(ErrorCode::kLanduseCode, "the grid ", identifier,
                        " is made from the grid landuse, so it cannot be supplied as well");
  }
  return identifier;
}

}  // namespace

void CheckLanduseCodes(const modelobject& module, GridTableEntry& landuse,
                       const ParameterTables& tables) {
  // With a multilayer table the cells get the indices of its lines, which are not yet land-use
  // indices.
  if (tables.multilayer) {
    Renumber(module.diag(), landuse, *tables.multilayer, kMultilayerMessages);
  } else {
    Renumber(module.diag(), landuse, tables.landuse, kLanduseMessages);
  }
}

void RenumberSoilCodes(const modelobject& module, GridTableEntry& soil_types,
                       const SoilTable& table) {
  Renumber(module.diag(), soil_types, table, kSoilMessages);
}

LanduseLayers::LanduseLayers(modelobject& module, GridTableEntry& landuse,
                             const ParameterTables& tables)
    : source_(landuse) {
  if (!tables.multilayer) {
    // The grid holds land-use indices already, so a new name is enough. No layer grid is made and
    // Refill has nothing to do; from here on the grid is no longer called "landuse".
    landuse.identifier = LayerIdentifier(module, 1);
    return;
  }
  const IndexByCode indices = IndexCodes(tables.landuse);
  for (int line = 1; line <= tables.multilayer->size(); ++line) {
    // Added in the order of the lines, so the index in a source cell finds the layers of its own
    // line.
    layer_indices_.Add(LayerIndices(module, (*tables.multilayer)[line], line, indices));
  }
  ReportLayerReplacements(module.diag(), tables.landuse, *tables.multilayer);
  MakeLanduseLayerGrids(module, tables.layer_count());
}

void LanduseLayers::MakeLanduseLayerGrids(modelobject& module, int count) {
  // Room is required before the first layer is registered.
  RequireRoomForDerivedGrid(module, ")\n");
  for (int layer = 1; layer <= count; ++layer) {
    const std::string identifier = LayerIdentifier(module, layer);
    // The addresses are kept for Refill, so the registered grids must stay where they are.
    layers_.push_back(
        &module.RegisterGrid({identifier, identifier}, Grid(module.domain(), 0)).grid);
  }
  Refill();
}

void LanduseLayers::Refill() {
  for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
    for (const Cell cell : source_.grid.domain().cells()) {
      (*layers_[layer])[cell] = layer_indices_.OfCell(source_.grid[cell])[layer];
    }
  }
}

}  // namespace brumo
