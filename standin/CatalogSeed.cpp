/*
 * Builds the demo catalogue of one store as JSON: its category tree and its products. Constant
 * tables give product lines, brands, suppliers and tiers; demoCatalog crosses each line with the
 * store's number of models, and productJson turns each combination into a full record. A running
 * serial number drives the variety, such as dates, statuses, barcodes, pictures and stock
 * defaults, through remainders. There is no randomness and no clock, so the same store settings
 * give the same catalogue on each run. A few hand-written products reuse productJson and then
 * overwrite the fields that must have set values.
 */
#include "standin/CatalogSeed.h"

#include "standin/DemoSeed.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kiv::standin {

namespace {

// The values index the per-category tables directly: ids, codes, names, descriptions, brands,
// suppliers, tier rows and kHsCodes. A new or reordered value needs the same change in each of
// those arrays.
enum Top { Electronics, Accessories, Office };

struct SubCategory {
    // Combined with the store index by subCategoryId, and also sets the creation day. Line::sub
    // refers to this number, not to the position in kSubCategories, so renumbering an entry means
    // updating the lines filed under it.
    int number; // the last part of its id
    const char* code;
    const char* name;
    // Index into kTopIds; categoriesOf turns it into the parent_id.
    Top parent;
    const char* description;
};

// Top-level categories first; the client keys icons and colours by these three ids.
const char* const kTopIds[] = {"10000000-0000-4000-8000-000000000001",
                               "10000000-0000-4000-8000-000000000002",
                               "10000000-0000-4000-8000-000000000003"};
const char* const kTopCodes[] = {"ELECTRONICS", "ACCESSORIES", "OFFICE"};
const char* const kTopNames[] = {"Electronics", "Accessories", "Office"};

// The numbers 1 to 9 are used here; categoriesOf takes 20 to 25 for its own entries. A new number
// must avoid both groups, or two categories of a store would share an id.
const SubCategory kSubCategories[] = {
    {1, "AUDIO", "Audio", Electronics, "Headphones, speakers and microphones"},
    {2, "COMPUTERS", "Computers", Electronics, "Laptops, monitors and peripherals"},
    {3, "PHONES_TABLETS", "Phones & Tablets", Electronics, "Mobile devices and wearables"},
    {4, "CABLES_ADAPTERS", "Cables & Adapters", Accessories, "Charging, video and network"},
    {5, "BAGS_CASES", "Bags & Cases", Accessories, "Sleeves, backpacks and cases"},
    {6, "PAPER_NOTEBOOKS", "Paper & Notebooks", Office, "Copy paper, notebooks and notes"},
    {7, "WRITING", "Writing Instruments", Office, "Pens, pencils and markers"},
    {8, "DESK_ORGANISATION", "Desk Organisation", Office, "Trays, staplers and desk tools"},
    {9, "OFFICE_FURNITURE", "Office Furniture", Office, "Chairs, desks and storage"},
};

// A product line: sold in several brands and tiers. sub 0 files it under its top category.
struct Line {
    // A SubCategory number, or 0. When it is not 0, top has to be that sub-category's parent:
    // productJson lists both in category_ids and nothing compares them.
    int sub;
    Top top;
    const char* name;
    // First part of the generated SKU, so it must be unique among the lines. demoCatalog also
    // finds the desk lamp by its stem.
    const char* stem;
    // List price before the tier factor, the store factor and the rounding of shelfPrice. The
    // stock thresholds and serial tracking are chosen from this figure, not from the final price,
    // so every tier of a line shares them.
    double price;
    const char* unit;
    // Read only inside the loop over options, so null is fine exactly when options is empty.
    const char* optionName; // the variant dimension, or null
    // The position counts: each later option costs a further 10 % of the product price, and the
    // index becomes the last digit of the variant id. That leaves room for ten options per line.
    std::vector<const char*> options;
    const char* tagline;
};

// Built on the first call and kept until the program ends, so the Line pointers held in Made stay
// valid. Positions matter: demoCatalog picks entries 1, 6, 17 and 31 by index, and the position
// also feeds the brand choice and the serials. Inserting a line in the middle therefore changes
// the ids, barcodes and dates of the products generated after it.
const std::vector<Line>& lines() {
    static const std::vector<Line> all = {
        {1,
         Electronics,
         "Wireless Earbuds",
         "EAR",
         79,
         "Piece",
         "Colour",
         {"Black", "White"},
         "with active noise cancelling and a 24-hour case"},
        {1,
         Electronics,
         "Over-Ear Headphones",
         "HPH",
         149,
         "Piece",
         "Colour",
         {"Black", "Silver", "Navy"},
         "with 40 mm drivers and foldable ear cups"},
        {1,
         Electronics,
         "Bluetooth Speaker",
         "SPK",
         59,
         "Piece",
         "Colour",
         {"Black", "Red", "Teal"},
         "splash-proof with 12 hours of play"},
        {1,
         Electronics,
         "Soundbar",
         "SBR",
         229,
         "Piece",
         nullptr,
         {},
         "with HDMI eARC and a wireless subwoofer"},
        {1,
         Electronics,
         "USB Microphone",
         "MIC",
         89,
         "Piece",
         nullptr,
         {},
         "cardioid condenser for calls and podcasts"},
        {2,
         Electronics,
         "Mechanical Keyboard",
         "KBD",
         119,
         "Piece",
         "Layout",
         {"US", "UK", "DE"},
         "with hot-swappable switches"},
        {2,
         Electronics,
         "Wireless Mouse",
         "MOU",
         39,
         "Piece",
         "Colour",
         {"Graphite", "Silver"},
         "with silent clicks and USB-C charging"},
        {2,
         Electronics,
         "27\" Monitor",
         "MON",
         299,
         "Piece",
         nullptr,
         {},
         "QHD IPS panel with USB-C power delivery"},
        {2,
         Electronics,
         "USB-C Docking Station",
         "DCK",
         189,
         "Piece",
         nullptr,
         {},
         "dual display, 100 W pass-through"},
        {2,
         Electronics,
         "External SSD",
         "SSD",
         109,
         "Piece",
         "Capacity",
         {"500 GB", "1 TB", "2 TB"},
         "up to 1050 MB/s over USB-C"},
        {2,
         Electronics,
         "Webcam 1080p",
         "CAM",
         69,
         "Piece",
         nullptr,
         {},
         "with privacy shutter and stereo microphones"},
        {2,
         Electronics,
         "Laptop 14\"",
         "LAP",
         999,
         "Piece",
         "Memory",
         {"16 GB", "32 GB"},
         "aluminium body, 18-hour battery"},
        {3,
         Electronics,
         "Smartphone 6.1\"",
         "PHN",
         699,
         "Piece",
         "Storage",
         {"128 GB", "256 GB"},
         "dual camera, 5G"},
        {3,
         Electronics,
         "Tablet 10\"",
         "TAB",
         449,
         "Piece",
         "Colour",
         {"Space Grey", "Silver"},
         "with pen support"},
        {3,
         Electronics,
         "Smartwatch",
         "WAT",
         249,
         "Piece",
         "Case size",
         {"41 mm", "45 mm"},
         "with GPS and heart-rate sensor"},
        {3,
         Electronics,
         "Power Bank 20000 mAh",
         "PWB",
         49,
         "Piece",
         nullptr,
         {},
         "charges two devices at once"},
        {3, Electronics, "Wireless Charger", "WCH", 35, "Piece", nullptr, {}, "15 W Qi pad"},
        {4,
         Accessories,
         "USB-C Cable",
         "CBL",
         14,
         "Piece",
         "Length",
         {"1 m", "2 m"},
         "braided, 60 W charging"},
        {4,
         Accessories,
         "HDMI Cable",
         "HDM",
         19,
         "Piece",
         "Length",
         {"1.5 m", "3 m"},
         "4K at 60 Hz"},
        {4,
         Accessories,
         "USB-C to HDMI Adapter",
         "ADP",
         29,
         "Piece",
         nullptr,
         {},
         "plug and play, 4K output"},
        {4,
         Accessories,
         "Ethernet Cable Cat6",
         "ETH",
         12,
         "Piece",
         "Length",
         {"2 m", "5 m", "10 m"},
         "snagless connectors"},
        {4,
         Accessories,
         "Travel Adapter",
         "TRV",
         24,
         "Piece",
         nullptr,
         {},
         "for more than 150 countries"},
        {4,
         Accessories,
         "USB Hub 4-Port",
         "HUB",
         34,
         "Piece",
         nullptr,
         {},
         "USB 3.2 with aluminium shell"},
        {5,
         Accessories,
         "Laptop Sleeve 14\"",
         "SLV",
         39,
         "Piece",
         "Colour",
         {"Charcoal", "Sand"},
         "water-repellent felt"},
        {5,
         Accessories,
         "Backpack 20 L",
         "BPK",
         89,
         "Piece",
         "Colour",
         {"Black", "Olive"},
         "with padded laptop pocket"},
        {5,
         Accessories,
         "Phone Case",
         "PCS",
         25,
         "Piece",
         "Colour",
         {"Clear", "Black", "Blush"},
         "drop-tested to 2 m"},
        {5,
         Accessories,
         "Tablet Folio",
         "FOL",
         45,
         "Piece",
         nullptr,
         {},
         "with stand and pen holder"},
        {5, Accessories, "Camera Bag", "CBG", 69, "Piece", nullptr, {}, "with adjustable dividers"},
        {0,
         Accessories,
         "Screen Protector",
         "SCR",
         15,
         "Piece",
         nullptr,
         {},
         "tempered glass, two in a pack"},
        {0, Accessories, "Stylus Pen", "STY", 49, "Piece", nullptr, {}, "with palm rejection"},
        {0, Accessories, "Laptop Stand", "STD", 59, "Piece", nullptr, {}, "adjustable aluminium"},
        {6,
         Office,
         "A4 Copy Paper 80 g",
         "PAP",
         7.5,
         "Box",
         nullptr,
         {},
         "500 sheets, bright white"},
        {6,
         Office,
         "Spiral Notebook A5",
         "NBK",
         4.5,
         "Piece",
         "Ruling",
         {"Lined", "Dotted", "Squared"},
         "80 sheets, 90 g paper"},
        {6,
         Office,
         "Sticky Notes 76 x 76",
         "STN",
         3.2,
         "Dozen",
         "Colour",
         {"Yellow", "Pastel"},
         "12 pads of 100"},
        {6, Office, "Envelopes C5, 50 pack", "ENV", 8.9, "Box", nullptr, {}, "self-seal, white"},
        {6, Office, "Index Cards", "IDX", 2.9, "Box", nullptr, {}, "100 ruled cards"},
        {7,
         Office,
         "Gel Pen, 12 pack",
         "GEL",
         11.9,
         "Dozen",
         "Ink",
         {"Black", "Blue"},
         "0.7 mm, quick-drying"},
        {7, Office, "Highlighter Set", "HLT", 6.5, "Piece", nullptr, {}, "six colours, chisel tip"},
        {7,
         Office,
         "Mechanical Pencil 0.5 mm",
         "PCL",
         5.9,
         "Piece",
         nullptr,
         {},
         "with eraser and clip"},
        {7,
         Office,
         "Whiteboard Marker Set",
         "WBM",
         9.9,
         "Piece",
         nullptr,
         {},
         "low odour, four colours"},
        {7,
         Office,
         "Fountain Pen",
         "FTN",
         39,
         "Piece",
         "Nib",
         {"Fine", "Medium"},
         "steel nib, converter included"},
        {8, Office, "Desk Organiser", "ORG", 24, "Piece", nullptr, {}, "bamboo, five compartments"},
        {8, Office, "Letter Tray", "TRY", 12, "Piece", nullptr, {}, "stackable"},
        {8, Office, "Stapler", "STP", 14, "Piece", nullptr, {}, "staples up to 25 sheets"},
        {8, Office, "Paper Shredder", "SHR", 139, "Piece", nullptr, {}, "cross-cut, 12 sheets"},
        {8, Office, "Label Printer", "LBL", 119, "Piece", nullptr, {}, "thermal, Bluetooth"},
        {8,
         Office,
         "LED Desk Lamp",
         "LMP",
         45,
         "Piece",
         "Colour",
         {"Black", "White"},
         "dimmable with USB port"},
        {9,
         Office,
         "Ergonomic Office Chair",
         "CHR",
         349,
         "Piece",
         "Colour",
         {"Black", "Grey"},
         "with lumbar support"},
        {9,
         Office,
         "Standing Desk",
         "DSK",
         549,
         "Piece",
         "Width",
         {"120 cm", "140 cm"},
         "electric, memory presets"},
        {9, Office, "Filing Cabinet 3-Drawer", "FIL", 229, "Piece", nullptr, {}, "lockable steel"},
        {9, Office, "Monitor Arm", "ARM", 99, "Piece", nullptr, {}, "gas spring, VESA 75/100"},
    };
    return all;
}

// The name appears in the product's name and brand_name; the code goes into the SKU.
struct Brand {
    const char* name;
    const char* code;
};

// Per top category, the company's brands its products are made in: the names of the brand
// records of that company, so that every brand a product names is one of the company's brands.
const std::vector<Brand> kRetailBrands[] = {
    {{"VoltEdge", "VED"}, {"Clickwell", "CLK"}},
    {{"VoltEdge", "VED"}, {"Clickwell", "CLK"}},
    {{"Papermill & Co.", "PMC"}, {"Clickwell", "CLK"}},
};
// Lists may differ in length, since the brand is picked modulo the list size, but none may be
// empty: that would divide by zero, and front() would have nothing to return.
const std::vector<Brand> kWholesaleBrands[] = {
    {{"Tessel", "TES"}},
    {{"Tessel", "TES"}, {"Nordpak", "NPK"}},
    {{"Deskwise", "DSW"}, {"Nordpak", "NPK"}},
};

// Per top category, the company's supplier that delivers it.
const char* const kRetailSuppliers[] = {"Contoso Electronics", "Northwind Supplies",
                                        "Fabrikam Office Goods"};
const char* const kWholesaleSuppliers[] = {"Tailspin Distribution", "Tailspin Distribution",
                                           "Wingtip Wholesale"};

// Picks between the two brand tables and the two supplier tables. Any company other than the
// wholesale one gets the retail set.
bool isWholesale(const CatalogSeedStore& store) {
    return store.companyId == kWholesaleCompanyId;
}

// One model step within a product line; its factor scales the list price.
struct Tier {
    const char* word; // empty: the standard model
    const char* code;
    double factor;
};

// Rows follow Top, columns are the model number. Column 1 is the standard model in every row,
// which the hand-written products rely on when they pass tier index 1. A store takes the first
// modelsPerLine columns, so 3 gives Lite, standard and Plus for electronics, and 5 is the upper
// limit. Codes must differ within a row, because they keep the SKUs of a line apart.
const Tier kTiers[3][5] = {
    {{"Lite", "LT", 0.8},
     {"", "ST", 1.0},
     {"Plus", "PL", 1.25},
     {"Pro", "PR", 1.6},
     {"Max", "MX", 2.0}},
    {{"Basic", "BS", 0.8},
     {"", "ST", 1.0},
     {"Plus", "PL", 1.2},
     {"Pro", "PR", 1.5},
     {"Travel", "TR", 1.3}},
    {{"Everyday", "EV", 0.85},
     {"", "ST", 1.0},
     {"Premium", "PM", 1.4},
     {"Recycled", "RC", 1.1},
     {"Compact", "CP", 0.9}},
};

const char* const kHsCodes[] = {"8471.60", "8544.42", "4820.10"};

// Prices end in .99 above 10, in .49 or .99 below.
double shelfPrice(double raw) {
    // 63.2 becomes 63.99, and exactly 10 becomes 10.99.
    if (raw >= 10)
        return std::floor(raw) + 0.99;
    // Doubling before the floor rounds down to a half: 6.375 gives 12.75, then 12, then 6, so
    // 6.49; 2.9 gives 5, then 2.5, so 2.99. A price that already has such an ending comes out
    // unchanged, which productJson uses for the first variant.
    return std::floor(raw * 2) / 2 + 0.49;
}

// The two characters of head tell record kinds apart ("a9" products, "a4" variants) and the store
// digit tells stores apart. Head, digit and five zeros fill the first group of eight, so store
// must be a single digit. Head "a4", store 1 and number 12 give
// a4100000-0000-4000-8000-000000000012.
std::string uuid(const char* head, int store, long long number) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%d00000-0000-4000-8000-%012lld", head, store, number);
    return buffer;
}

// Each store has its own block of a thousand: store 2, number 23 ends in 2023. With store indexes
// from 1 up, these ids stay clear of kTopIds, which share the same prefix and end in 1 to 3.
std::string subCategoryId(int store, int number) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "10000000-0000-4000-8000-%012d", store * 1000 + number);
    return buffer;
}

// An EAN-13 in the in-store range 20-29, with its check digit.
std::string ean13(int store, int serial) {
    char digits[16];
    // Writes exactly 12 digits as long as store is one digit and serial is not negative. The check
    // digit then takes the place of the terminator at index 12, which is why a new terminator is
    // set after it.
    std::snprintf(digits, sizeof digits, "2%d%010d", store, serial);
    int sum = 0;
    // Weights alternate 1, 3 from the left. Store 1, serial 1 gives 210000000001 with the sum 2 +
    // 3 + 3 = 8, so the check digit is 2.
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns the 10 that arises when the sum is a multiple of ten into 0; without it
    // the character after '9' would be written.
    digits[12] = char('0' + (10 - sum % 10) % 10);
    digits[13] = '\0';
    return digits;
}

// "-<n>", or nothing for the first of a kind (the first store, the first picture). Appended,
// not "-" + text: GCC 12 warns falsely about the inserting operator+ when optimising.
std::string numberSuffix(int n) {
    // n counts from 1, so callers with a zero-based index add one first.
    if (n == 1)
        return {};
    std::string suffix = "-";
    suffix += std::to_string(n);
    return suffix;
}

// The cast to unsigned char is needed because tolower is undefined for negative char values;
// productJson does the same for toupper.
std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// parent is Json rather than a string so that a root category can pass nullptr and get a JSON
// null. day counts from 4 November 2024 and gives each category its own creation date:
// sub-category 1 passes 4 and is dated 8 November.
Json category(const std::string& id, const char* code, const char* name, const Json& parent,
              const char* description, const char* status, int day) {
    const QDateTime created(QDate(2024, 11, 4).addDays(day), QTime(9, 0), Qt::UTC);
    return {{"id", id},
            {"code", code},
            {"name", name},
            {"description", description},
            {"parent_id", parent},
            {"status", status},
            {"created_at", isoTime(created)}};
}

// Appends parents before their children, so a reader that goes through the list in order already
// knows each parent_id. The three top categories have the same ids in every store, while the rest
// carry the store's own ids.
Json categoriesOf(int store) {
    Json out = Json::array();
    const char* const topDescriptions[] = {"Devices and electronics", "Cables, cases and add-ons",
                                           "Stationery and office equipment"};
    for (int top = 0; top < 3; ++top)
        out.push_back(category(kTopIds[top], kTopCodes[top], kTopNames[top], nullptr,
                               topDescriptions[top], "active", top));
    for (const SubCategory& sub : kSubCategories)
        out.push_back(category(subCategoryId(store, sub.number), sub.code, sub.name,
                               kTopIds[sub.parent], sub.description, "active", 3 + sub.number));
    // A root category whose id is not among kTopIds. This one and the next are inactive, and no
    // product is filed under either.
    out.push_back(category(subCategoryId(store, 20), "SEASONAL", "Seasonal", nullptr,
                           "Holiday and back-to-school ranges", "inactive", 20));
    out.push_back(category(subCategoryId(store, 21), "CLEARANCE", "Clearance", kTopIds[Accessories],
                           "Discontinued accessories", "inactive", 21));
    // A deeper branch with long names, as stores with a fine-grained assortment keep them.
    const std::string audio = subCategoryId(store, 1);
    // Each of these ids is both a category's own id and the parent of the next, giving a chain six
    // levels deep: Electronics, Audio, Headphones & Earphones, the wireless headphones, the spares
    // and the cables. demoCatalog files its long-named product under number 23, so that number has
    // to stay in step with it.
    const std::string headphones = subCategoryId(store, 22);
    const std::string wireless = subCategoryId(store, 23);
    const std::string travel = subCategoryId(store, 24);
    out.push_back(category(headphones, "HEADPHONES", "Headphones & Earphones", audio,
                           "Over-ear, on-ear and in-ear listening", "active", 22));
    out.push_back(category(wireless, "WIRELESS_NC_HEADPHONES",
                           "Wireless Noise-Cancelling Over-Ear Headphones for Travel and Open-Plan "
                           "Offices",
                           headphones,
                           "Bluetooth headphones with active noise cancelling, long battery life "
                           "and a fold-flat case for frequent travellers and hybrid teams",
                           "active", 23));
    out.push_back(category(travel, "HEADPHONE_SPARES", "Replacement Ear Cushions & Headband Pads",
                           wireless, "Spare parts kept for warranty swaps", "active", 24));
    out.push_back(category(subCategoryId(store, 25), "HEADPHONE_CABLES",
                           "Detachable Audio Cables with In-Line Microphone and Volume Remote",
                           travel, "", "active", 25));
    return out;
}

// A count of 0 gives an empty array. The first picture is primary and its file name has no number,
// while its id does: the SKU EAR-CLK-LT gives ear-clk-lt.svg with the id media-ear-clk-lt-1, then
// ear-clk-lt-2.svg. The SKU keeps names distinct between products.
Json mediaFor(const std::string& sku, int count) {
    Json media = Json::array();
    const std::string stem = lower(sku);
    for (int i = 0; i < count; ++i) {
        const std::string file = stem + numberSuffix(i + 1) + ".svg";
        media.push_back({{"id", "media-" + stem + "-" + std::to_string(i + 1)},
                         {"file_name", file},
                         {"url", "/media/products/" + file},
                         {"mime_type", "image/svg+xml"},
                         {"size_bytes", 1800 + 137 * i},
                         {"is_primary", i == 0}});
    }
    return media;
}

// What the caller decides about a product; productJson derives the rest from the serial, the tier
// and the line. line is not owned and must point into lines().
struct Made {
    std::string id;
    std::string sku;
    std::string name;
    std::string brand;
    double price;
    const Line* line;
};

// Shared by the generated and the hand-written products. serial has to be unique within the store,
// since the barcode and variant ids are built from it. tierIndex selects a column of kTiers for
// the codes only: the price in made is final and is not scaled again here.
Json productJson(const CatalogSeedStore& store, const Made& made, int serial, int tierIndex,
                 bool withVariants) {
    const Line& line = *made.line;
    // Cost is 52 % to 62 % of the price in steps of two points, rounded to cents. Price 63.99 with
    // serial 1 gives 54 %, or 34.55.
    const double cost = std::round(made.price * (0.52 + 0.02 * (serial % 6)) * 100) / 100;
    // Decides the tax rate and whether prices include tax; any other currency gets 8.25 with tax
    // on top.
    const bool euro = store.currencyCode == "EUR";
    const std::string primary =
        line.sub == 0 ? kTopIds[line.top] : subCategoryId(store.index, line.sub);
    // The primary category comes first, followed by its top category. A line with sub 0 already
    // has the top category as primary, so adding it again would list it twice.
    Json categoryIds = Json::array({primary});
    if (line.sub != 0)
        categoryIds.push_back(kTopIds[line.top]);

    Json variants = Json::array();
    if (withVariants) {
        for (std::size_t i = 0; i < line.options.size(); ++i) {
            std::string suffix = line.options[i];
            // Spaces and dots become dashes to keep the suffix usable in a SKU: "1.5 m" turns into
            // "1-5-M".
            for (char& c : suffix)
                c = c == ' ' || c == '.' ? '-' : char(std::toupper(static_cast<unsigned char>(c)));
            // Zero for the first option, which thus sells at the product's own price and cost. At
            // price 63.99 and cost 34.55 the second option has a step of 6.399: it sells at 70.99
            // and costs 38.07, as the cost rises by 55 % of the step.
            const double step = made.price * 0.1 * double(i);
            variants.push_back({{"id", uuid("a4", store.index, serial * 10LL + (long long)i)},
                                {"name", line.optionName},
                                {"option", line.options[i]},
                                {"sku_suffix", suffix},
                                {"price", fixed2(shelfPrice(made.price + step))},
                                {"cost", fixed2(cost + step * 0.55)},
                                {"tax_rate", euro ? "19.00" : "8.25"}});
        }
    }

    Json defaults = Json::array();
    // Odd serials get no warehouse defaults. Serial 2 gets bin C-03-03, an opening quantity of 26
    // and a reorder point of 7.
    if (serial % 2 == 0) {
        char bin[16];
        std::snprintf(bin, sizeof bin, "%c-%02d-%02d", char('A' + serial % 5), 1 + serial % 12,
                      1 + serial % 6);
        defaults.push_back({{"warehouse_id", store.warehouseId},
                            {"opening_qty", 12 + (serial * 7) % 90},
                            {"reorder_point", 5 + serial % 20},
                            {"bin_location", bin}});
    }

    // Two pictures for multiples of 9, one for other multiples of 3, none for the rest, so
    // products without a picture are the majority.
    const int imageCount = serial % 3 == 0 ? (serial % 9 == 0 ? 2 : 1) : 0;
    // Spread over the year so that the newest products mix every product line.
    const QDateTime created = QDateTime(QDate(2025, 1, 6).addDays((serial * 7919) % 340),
                                        QTime(8 + serial % 9, (serial * 7) % 60), Qt::UTC);
    // The first match wins, so serial 235, which meets both the first and the second condition, is
    // deleted. Serials 7, 5 and 3 are the first deleted, archived and draft ones.
    const char* status = serial % 19 == 7   ? "deleted"
                         : serial % 23 == 5 ? "archived"
                         : serial % 29 == 3 ? "draft"
                                            : "active";
    // Dearer lines warn at a lower stock. The critical level below is a third of this, rounded
    // down: 1, 2 or 6.
    const double low = line.price > 200 ? 3 : line.price > 40 ? 8 : 20;

    // Money, tax rates and thresholds are stored as text with two decimals, by fixed2 or as
    // literals. One serial in seven has an empty barcode. The supplier SKU starts with the first
    // three letters of the brand's name, not with its code. Dates start on 6 January 2025 and
    // reach at most 339 days further, to 11 December; demoCatalog places its own products around
    // that range.
    Json product = {
        {"id", made.id},
        {"company_id", store.companyId},
        {"sku", made.sku},
        {"name", made.name},
        {"barcode", serial % 7 == 4 ? "" : ean13(store.index, serial)},
        {"short_description", made.brand + " " + line.name + " " + line.tagline + "."},
        {"description", tierIndex == 1 ? "Core range." : "Reorder in cartons of 10."},
        {"primary_category_id", primary},
        {"category_ids", categoryIds},
        {"brand_name", made.brand},
        {"model",
         std::string(kTiers[line.top][tierIndex].code) + "-" + std::to_string(2024 + serial % 3)},
        {"unit_id", nullptr},
        {"unit_name", line.unit},
        {"price", fixed2(made.price)},
        {"cost", fixed2(cost)},
        {"tax_rate", euro ? "19.00" : "8.25"},
        {"tax_inclusive", euro},
        {"low_threshold", fixed2(low)},
        {"critical_threshold", fixed2(std::floor(low / 3))},
        {"sku_mode", serial % 5 == 0 ? "auto" : "manual"},
        {"code_type", serial % 11 == 0 ? "qr" : "barcode"},
        {"supplier_name", (isWholesale(store) ? kWholesaleSuppliers : kRetailSuppliers)[line.top]},
        {"supplier_id", nullptr},
        {"supplier_sku", made.brand.substr(0, 3) + "-" + made.sku},
        {"manufacturer_part_number",
         std::string(kTiers[line.top][tierIndex].code) + std::to_string(40000 + serial * 13)},
        {"hs_code", kHsCodes[line.top]},
        {"inventory_mode", "stocked"},
        {"allow_backorders", serial % 8 == 0},
        {"serial_tracking", line.top == Electronics && line.price >= 200},
        {"lot_tracking", line.top == Office && serial % 4 == 0},
        {"publish_to_sales_channels", serial % 13 != 0},
        {"image_names", Json::array()},
        {"media_attachments", mediaFor(made.sku, imageCount)},
        {"variants", variants},
        {"warehouse_defaults", defaults},
        {"attributes", Json::object()},
        {"status", status},
        {"currency_code", store.currencyCode},
        {"created_at", isoTime(created)},
        {"updated_at", isoTime(created.addDays(serial % 40))},
    };
    if (line.top == Electronics)
        product["attributes"]["Warranty"] = serial % 2 == 0 ? "24 months" : "12 months";
    // Compared as a string because status is a plain character pointer, where == would compare
    // addresses. Serial 7 is deleted on 8 December 2025 and due for purging on 7 January 2026.
    // Callers that force the status back to active must remove these three fields again.
    if (std::string(status) == "deleted") {
        const QDateTime deletedAt(QDate(2025, 12, 1).addDays(serial % 10), QTime(15, 30), Qt::UTC);
        product["deleted_at"] = isoTime(deletedAt);
        product["purge_after"] = isoTime(deletedAt.addDays(30));
        product["deleted_by"] = "Demo User";
    }
    return product;
}

} // namespace

// Order matters, because serial runs on through the sections: the snapshot products take 1 to 3
// when present, then come the generated ones, then the long-named one. Switching
// withSnapshotProducts therefore shifts the serials, and with them the ids, of what follows. The
// snapshot variants and the lamp have fixed ids without a store digit, so these stay unique only
// if no more than one store asks for them.
Json demoCatalog(const CatalogSeedStore& store) {
    Json products = Json::array();
    int serial = 0;

    if (store.withSnapshotProducts) {
        // The offline snapshot's picks, counts and receipt lines name these by SKU and variant.
        struct Snapshot {
            // Position in lines(); supplies the category, unit, tagline and thresholds, while the
            // fields below replace the name, brand, price and options.
            int lineIndex;
            const char* sku;
            const char* name;
            const char* brand;
            double price;
            const char* optionName;
            std::vector<std::pair<const char*, const char*>> options; // option, variant id
        };
        const Snapshot named[] = {
            {17,
             "CAB-USBC-1M",
             "USB-C Cable 1 m",
             "VoltEdge",
             12.99,
             "Colour",
             {{"Black", "a4000000-0000-4000-8000-000000000001"},
              {"White", "a4000000-0000-4000-8000-000000000011"}}},
            {6,
             "MOU-WL-01",
             "Wireless Mouse",
             "Clickwell",
             34.99,
             "Colour",
             {{"Graphite", "a4000000-0000-4000-8000-000000000002"},
              {"Silver", "a4000000-0000-4000-8000-000000000012"}}},
            {31,
             "PAP-A4-500",
             "A4 Paper, 500 sheets",
             "Papermill & Co.",
             6.49,
             "Pack",
             {{"500 sheets", "a4000000-0000-4000-8000-000000000003"}}},
        };
        for (const Snapshot& entry : named) {
            const Line& line = lines()[std::size_t(entry.lineIndex)];
            ++serial;
            // Built as a standard model without variants, since the line's own options would get
            // computed ids instead of the fixed ones the snapshot refers to.
            Json product = productJson(store,
                                       {uuid("a9", store.index, serial), entry.sku, entry.name,
                                        entry.brand, entry.price, &line},
                                       serial, 1, false);
            Json variants = Json::array();
            for (const auto& [option, id] : entry.options) {
                std::string suffix = option;
                // Keeps the first word only: "500 sheets" gives "500". Without a space, find
                // returns npos and substr keeps the whole text, so "Black" becomes "BLACK".
                suffix = suffix.substr(0, suffix.find(' '));
                for (char& c : suffix)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                // Price, cost and tax rate are copied from the finished product as formatted text,
                // so all options of a snapshot product cost the same.
                variants.push_back({{"id", id},
                                    {"name", entry.optionName},
                                    {"option", option},
                                    {"sku_suffix", suffix},
                                    {"price", product["price"]},
                                    {"cost", product["cost"]},
                                    {"tax_rate", product["tax_rate"]}});
            }
            product["variants"] = std::move(variants);
            // Needed because the serial rules still apply: serial 3, the copy paper, would
            // otherwise be a draft. Removing the deletion fields keeps the record consistent with
            // the active status, whichever serial it gets.
            product["status"] = "active";
            // Recent, so a load of the newest products holds what the snapshot names.
            product["created_at"] =
                isoTime(QDateTime(QDate(2025, 12, 12).addDays(serial), QTime(9, 30), Qt::UTC));
            product.erase("deleted_at");
            product.erase("purge_after");
            product.erase("deleted_by");
            products.push_back(std::move(product));
        }
    }

    for (std::size_t lineIndex = 0; lineIndex < lines().size(); ++lineIndex) {
        const Line& line = lines()[lineIndex];
        const std::vector<Brand>& brands =
            (isWholesale(store) ? kWholesaleBrands : kRetailBrands)[line.top];
        // modelsPerLine must not exceed the five columns of kTiers, which model indexes directly.
        for (int model = 0; model < store.modelsPerLine; ++model) {
            ++serial;
            const Brand& brand =
                brands[std::size_t(model + store.index + int(lineIndex)) % brands.size()];
            const Tier& tier = kTiers[line.top][model];
            std::string name = std::string(brand.name) + " " + line.name;
            // The standard model has an empty word; the test avoids a trailing space in its name.
            if (*tier.word)
                name += std::string(" ") + tier.word;
            // Unique by stem, tier and store: EAR-CLK-LT in retail store 1, EAR-VED-LT-2 in store
            // 2.
            const std::string sku = std::string(line.stem) + "-" + brand.code + "-" + tier.code +
                                    numberSuffix(store.index);
            // Stores other than the first are 8 % cheaper before rounding. The Lite earbuds come
            // to 79 * 0.8 = 63.2, so 63.99 in store 1, and to 58.144, so 58.99, elsewhere.
            const double price =
                shelfPrice(line.price * tier.factor * (store.index == 1 ? 1.0 : 0.92));
            // Even model numbers only, so a line with options yields products both with and
            // without variants.
            const bool withVariants = !line.options.empty() && model % 2 == 0;
            products.push_back(productJson(
                store, {uuid("a9", store.index, serial), sku, name, brand.name, price, &line},
                serial, model, withVariants));
        }
    }
    {
        // One product with a long name, no picture, filed in the deepest category.
        ++serial;
        // Entry 1 is the over-ear headphones; it supplies the unit, tagline and thresholds.
        const Line& line = lines()[1];
        const std::string brand =
            (isWholesale(store) ? kWholesaleBrands : kRetailBrands)[Electronics].front().name;
        Json product = productJson(
            store,
            {uuid("a9", store.index, serial), "HPH-NC-TRAVEL-PRO" + numberSuffix(store.index),
             brand + " Studio Wireless Noise-Cancelling Over-Ear Headphones with Travel Case, "
                     "USB-C Fast Charging and Detachable Boom Microphone",
             brand, 329, &line},
            serial, 2, false);
        // productJson filed it under Audio, the line's own category, so both category fields are
        // replaced together. The list names the deep category and the top one, not the levels
        // between.
        product["primary_category_id"] = subCategoryId(store.index, 23);
        product["category_ids"] =
            Json::array({subCategoryId(store.index, 23), kTopIds[Electronics]});
        // Cleared because the serial may have given it pictures.
        product["media_attachments"] = Json::array();
        product["status"] = "active";
        // Recent, so the first page of the newest products shows it.
        product["created_at"] = isoTime(QDateTime(QDate(2025, 12, 11), QTime(16, 45), Qt::UTC));
        product.erase("deleted_at");
        product.erase("purge_after");
        product.erase("deleted_by");
        products.push_back(std::move(product));
    }
    if (store.withSnapshotProducts) {
        // The desk lamp that the stock seed holds in the main warehouse, under its own ids;
        // older than the rest, so the newest products stay as they were.
        const auto lamp = std::find_if(lines().begin(), lines().end(), [](const Line& line) {
            // Wrapped in std::string to compare the text rather than the pointers. The result is
            // dereferenced directly, so the LMP line has to remain in the table.
            return std::string(line.stem) == "LMP";
        });
        // The serial 901 lies outside the running count, which ends at 259 at most with five
        // models per line, so its barcode cannot clash. Being odd and no multiple of 3, it also
        // leaves the lamp without warehouse defaults and pictures.
        Json product =
            productJson(store,
                        {"a8000000-0000-4000-8000-000000000004", "LMP-LED-02", "Desk Lamp LED",
                         kRetailBrands[Office].back().name, 44.99, &*lamp},
                        901, 1, false);
        // Its cost is not entered yet: the valuation shows its stock as unvalued.
        product["cost"] = fixed2(0);
        product["variants"] = Json::array({{{"id", "a4000000-0000-4000-8000-000000000004"},
                                            {"name", "Colour"},
                                            {"option", "Black"},
                                            {"sku_suffix", "BLACK"},
                                            {"price", product["price"]},
                                            {"cost", product["cost"]},
                                            {"tax_rate", product["tax_rate"]}}});
        product["status"] = "active";
        // Replaces the 8 that the line's list price of 45 would give.
        product["low_threshold"] = fixed2(5);
        product["critical_threshold"] = fixed2(2);
        product["created_at"] = isoTime(QDateTime(QDate(2025, 1, 2), QTime(11, 0), Qt::UTC));
        products.push_back(std::move(product));
    }
    return {{"categories", categoriesOf(store.index)}, {"products", products}};
}

// Rounds to two decimals and keeps trailing zeros: 5 becomes "5.00".
std::string fixed2(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The Z in the pattern is a literal character, so the conversion to UTC has to come first for the
// text to be true. Serial 1 is created at 2025-04-15T09:07:00.000Z.
std::string isoTime(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

} // namespace kiv::standin
