#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

// Static reader over the game's XML text resources:
//   level document        root/levels/level          (one element per level, attributes only)
//   grid document         root/gridscl/grid/frames/fr (one fr per picture row)
//   collections document  root/collections/collection/images/image
// Each Load* call reads a text resource through engine::Resources (so the name is confined to the
// resource root) and replaces the previous content of that document. A resource that is missing
// or not well-formed logs an error (with the parser's offset and description) and leaves the
// document empty, so every query then answers with no levels, no rows, no collections.
// Main thread only: the documents and the row list are process-wide state.
class XMLLoader {
public:
    static constexpr std::string_view LevelsDocumentName = "XMLs/levels";
    static constexpr std::string_view GridDocumentName = "XMLs/gridscl";
    static constexpr std::string_view CollectionsDocumentName = "XMLs/collections";

    // True when the resource was found and parsed.
    static bool LoadLevelsXML(std::string_view path);
    static bool LoadColoredXML(std::string_view path);
    static bool LoadCollectionsXML(std::string_view path);

    // What went wrong in the last Load* call that failed: the document, and for a document that
    // is not well-formed the parser's description and byte offset. "" after Clear.
    static const std::string& LastError();

    // Forgets all three documents and the current rows.
    static void Clear();

    // Number of root/levels/level elements of the level document.
    static int ReturnNumberOfLevels();

    // True when some level element's id is the decimal text of levelIndex.
    static bool HasLevel(int levelIndex);

    // The attribute of the first level element whose id is the decimal text of levelIndex; "" when
    // the element lacks it. A level number with no element is a data error: logged, "" returned.
    static std::string ReturnStringAttribute(int levelIndex, std::string_view attribute);

    // Replaces ColoredRows with the row strings of the first grid whose id is gridID, in document
    // order. The row string of an fr element is its first attribute, whatever its name; an fr
    // without attributes is skipped with a warning. An unknown id leaves the rows empty.
    static void LoadColoredImage(std::string_view gridID);

    // The rows of the grid looked up last (the list itself; valid until the next lookup).
    static const std::vector<std::string>& ColoredRows();

    // The same rows as LoadColoredImage finds (with the same warnings), as views into the grid
    // document: valid until the next LoadColoredXML or Clear, and reused by the next call.
    static const std::vector<std::string_view>& ColoredRowViews(std::string_view gridID);
    // Keeps the text those views point into alive for as long as the handle is held, past the next
    // LoadColoredXML or Clear.
    static std::shared_ptr<const void> ColoredTextOwner();

    // The six attributes of a level element ("" for each one it lacks).
    struct LevelAttributes {
        std::string imageID;
        std::string categoryID;
        std::string imageName;
        std::string background;
        std::string floorColor;
        std::string progressColor;
    };
    // The attributes of the first level element whose id is the decimal text of levelIndex; false
    // (nothing logged) when there is none. One lookup for all six.
    static bool ReturnLevelAttributes(int levelIndex, LevelAttributes& out);

    // One collection element of the collections document.
    struct CollectionInfo {
        std::string description; // display name of the category
        std::string categoryID;  // "col_name"
    };
    // One image element; the collection library turns these into its own picture records.
    struct CollectionImage {
        std::string imageID;
        std::string imageName;
        std::string categoryID;
        int price = 0;
    };

    // Every collection's description and col_name, in document order.
    static std::vector<CollectionInfo> LoadCollections();

    // For the first collection whose description equals `collection`: one record per image, in
    // document order, with categoryID = `category` and price parsed as a decimal integer (a price
    // that is not one logs a warning and reads as 0). Unknown collection: empty list.
    static std::vector<CollectionImage> ReturnCollectionImages(std::string_view collection,
                                                               std::string_view category);

    // The image_name values of the same elements.
    static std::vector<std::string> ReturnCollectionImageNames(std::string_view collection);
};

} // namespace beadloom
