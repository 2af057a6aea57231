#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <string>

namespace beadloom {
namespace {

struct ReaderState {
    pugi::xml_document levelsDocument;
    pugi::xml_document coloredDocument;
    pugi::xml_document collectionsDocument;
    std::vector<std::string> coloredRows;
};

ReaderState& State() {
    static ReaderState state;
    return state;
}

// Reads the text resource `path` into `doc`. On any failure `doc` is left empty.
bool LoadDocument(pugi::xml_document& doc, std::string_view path) {
    doc.reset();
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Debug::LogError("XML document \"{}\" not found under {}", path,
                                engine::Resources::Root().string());
        return false;
    }
    const pugi::xml_parse_result result = doc.load_buffer(text->data(), text->size());
    if (!result) {
        engine::Debug::LogError("XML document \"{}\" is not well-formed: {} at offset {}", path,
                                result.description(), static_cast<long long>(result.offset));
        doc.reset();
        return false;
    }
    return true;
}

// Equality of an attribute value with a string_view; pugixml hands out NUL-terminated text.
bool ValueIs(const pugi::xml_attribute& attr, std::string_view text) {
    return std::string_view(attr.value()) == text;
}

pugi::xml_node LevelsNode() {
    return State().levelsDocument.first_element_by_path("root/levels");
}

pugi::xml_node CollectionsNode() {
    return State().collectionsDocument.first_element_by_path("root/collections");
}

pugi::xml_node FindLevel(int levelIndex) {
    const std::string id = std::to_string(levelIndex);
    for (pugi::xml_node level : LevelsNode().children("level")) {
        if (ValueIs(level.attribute("id"), id)) {
            return level;
        }
    }
    return {};
}

pugi::xml_node FindCollection(std::string_view description) {
    for (pugi::xml_node collection : CollectionsNode().children("collection")) {
        if (ValueIs(collection.attribute("description"), description)) {
            return collection;
        }
    }
    return {};
}

bool ParseDecimal(std::string_view text, int& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

bool XMLLoader::LoadLevelsXML(std::string_view path) {
    return LoadDocument(State().levelsDocument, path);
}

bool XMLLoader::LoadColoredXML(std::string_view path) {
    return LoadDocument(State().coloredDocument, path);
}

bool XMLLoader::LoadCollectionsXML(std::string_view path) {
    return LoadDocument(State().collectionsDocument, path);
}

void XMLLoader::Clear() {
    State().levelsDocument.reset();
    State().coloredDocument.reset();
    State().collectionsDocument.reset();
    State().coloredRows.clear();
}

int XMLLoader::ReturnNumberOfLevels() {
    const auto levels = LevelsNode().children("level");
    const auto count = std::distance(levels.begin(), levels.end());
    return static_cast<int>(std::min<std::ptrdiff_t>(count, std::numeric_limits<int>::max()));
}

bool XMLLoader::HasLevel(int levelIndex) {
    return static_cast<bool>(FindLevel(levelIndex));
}

std::string XMLLoader::ReturnStringAttribute(int levelIndex, std::string_view attribute) {
    const pugi::xml_node level = FindLevel(levelIndex);
    if (!level) {
        engine::Debug::LogError("Level {} has no level element in the level document", levelIndex);
        return {};
    }
    // pugixml looks attributes up by NUL-terminated name.
    return level.attribute(std::string(attribute).c_str()).value();
}

void XMLLoader::LoadColoredImage(std::string_view gridID) {
    auto& rows = State().coloredRows;
    rows.clear();
    const pugi::xml_node grids = State().coloredDocument.first_element_by_path("root/gridscl");
    for (pugi::xml_node grid : grids.children("grid")) {
        if (!ValueIs(grid.attribute("id"), gridID)) {
            continue;
        }
        for (pugi::xml_node row : grid.child("frames").children("fr")) {
            const pugi::xml_attribute first = row.first_attribute();
            if (!first) {
                engine::Debug::LogWarning("Grid \"{}\": row {} has no row string; skipped", gridID,
                                          rows.size());
                continue;
            }
            rows.emplace_back(first.value());
        }
        return;
    }
}

const std::vector<std::string>& XMLLoader::ColoredRows() {
    return State().coloredRows;
}

std::vector<XMLLoader::CollectionInfo> XMLLoader::LoadCollections() {
    std::vector<CollectionInfo> out;
    for (pugi::xml_node collection : CollectionsNode().children("collection")) {
        out.push_back(
            {collection.attribute("description").value(), collection.attribute("col_name").value()});
    }
    return out;
}

std::vector<XMLLoader::CollectionImage> XMLLoader::ReturnCollectionImages(std::string_view collection,
                                                                          std::string_view category) {
    std::vector<CollectionImage> out;
    for (pugi::xml_node image : FindCollection(collection).child("images").children("image")) {
        CollectionImage record;
        record.imageID = image.attribute("image_id").value();
        record.imageName = image.attribute("image_name").value();
        record.categoryID = std::string(category);
        const std::string_view price = image.attribute("price").value();
        if (!ParseDecimal(price, record.price)) {
            engine::Debug::LogWarning(
                "Collection \"{}\", image \"{}\": price \"{}\" is not a decimal integer; 0 used", collection,
                record.imageID, price);
            record.price = 0;
        }
        out.push_back(std::move(record));
    }
    return out;
}

std::vector<std::string> XMLLoader::ReturnCollectionImageNames(std::string_view collection) {
    std::vector<std::string> out;
    for (pugi::xml_node image : FindCollection(collection).child("images").children("image")) {
        out.emplace_back(image.attribute("image_name").value());
    }
    return out;
}

} // namespace beadloom
