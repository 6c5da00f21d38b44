/*
 * Tells which symbology numbers are valid and gives each a display name, answering from fixed
 * ranges and a switch without consulting the symbology table.
 */
#include "barcodes/SymbologyId.h"

namespace barcodes {

// Ids 1 to 31, 43 and 44, 53 to 55, 57 to 66 and 81 to 86 are listed. The aliases 65, 66, 81, 82
// and 83 fall inside these ranges, while 32 to 42, 45 to 52, 56, 67 to 80, zero and negatives do
// not.
bool IsListedSymbology(int id) {
    return (id >= 1 && id <= 31) || (id >= 43 && id <= 44) || (id >= 53 && id <= 55) || (id >= 57 && id <= 66) ||
           (id >= 81 && id <= 86);
}

// Unlisted ids return null before the switch, so a caller must test for null. Each alias shares
// the case, and so the name, of the id it stands for: 83 gives "Data Matrix ECC 200" like 28.
const char* SymbologyName(int id) {
    if (!IsListedSymbology(id)) return nullptr;
    // Several names spell out how the data is taken, such as UPC-E from 11-digit UPC-A data or
    // EAN-8 from GTIN, so that ids sharing a symbology can be told apart in a list.
    switch (id) {
        case 1:
            return "UPC-A";
        case 2:
            return "UPC-E from 11-digit UPC-A data";
        case 3:
            return "EAN-13";
        case 4:
            return "EAN-8";
        case 5:
            return "Code 39";
        case 6:
            return "Code 39 Full ASCII";
        case 7:
            return "Interleaved 2 of 5";
        case 8:
            return "Code 128 (automatic code sets)";
        case 9:
            return "Codabar";
        case 10:
            return "POSTNET";
        case 11:
            return "MSI/Plessey";
        case 12:
            return "Code 93";
        case 13:
            return "Code 93 Full ASCII";
        case 14:
        case 65:
            return "GS1-128";
        case 15:
            return "HIBC (Code 39 with a leading +)";
        case 16:
            return "PDF417";
        case 17:
            return "UPC-E, number system 0";
        case 18:
            return "UPC-E, number system 1";
        case 19:
            return "Code 128, code set A";
        case 20:
            return "Code 128, code set B";
        case 21:
            return "Code 128, code set C";
        case 22:
            return "Code 49";
        case 23:
            return "Code 16K, automatic start";
        case 24:
            return "Code 16K, code set A";
        case 25:
            return "Code 16K, code set B";
        case 26:
            return "Code 16K, code set C";
        case 27:
            return "MaxiCode";
        case 28:
        case 83:
            return "Data Matrix ECC 200";
        case 29:
            return "RM4SCC (Royal Mail 4-state)";
        case 30:
            return "Aztec Code";
        case 31:
            return "Aztec Mesa";
        case 43:
        case 66:
            return "GS1 DataBar and composite";
        case 44:
            return "MicroPDF417";
        case 53:
            return "TLC39";
        case 54:
            return "QR Code";
        case 55:
            return "EAN-8 with M and S marks";
        case 57:
            return "EAN-8 from GTIN";
        case 58:
            return "UPC-A from GTIN";
        case 59:
            return "EAN-13 from GTIN";
        case 60:
            return "GTIN-14 in GS1-128";
        case 61:
            return "PLANET";
        case 62:
            return "ITF-14";
        case 63:
        case 81:
            return "UPC-A with a GS1-128 part (coupon)";
        case 64:
        case 82:
            return "EAN-13 with a GS1-128 part (coupon)";
        case 84:
            return "USPS Intelligent Mail";
        case 85:
            return "EAN-13 with 5-digit add-on and ISBN line";
        case 86:
            return "Code 128 with the structured text line";
        default:
            return "";
    }
}

}  // namespace barcodes
