/*
 * Draws a 48 x 48 flag picture from a country code, using a small language of drawing steps.
 * DrawFlag looks the code up, splits its design at each '|' and gives the pieces to Field::Step,
 * which turns fractions into pixels and paints one shape over whatever earlier pieces left. A code
 * without a design gets its letters on a plain field instead. The flag is built on a canvas of its
 * own, trimmed to rounded corners, laid over a shadow and then given its sheen and edge.
 */
#include "assets/Flags.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "assets/Shapes.h"
#include "assets/Text.h"

namespace velmora::assets {
namespace {

// Each flag is a list of drawing steps separated by '|', each a word and its arguments.
// Positions and widths are fractions of the flag's width (x) and height (y, sizes).
//   C            the whole field in colour C
//   h CCC / v CCC  equal horizontal / vertical stripes; a repeated letter widens a stripe
//   r C x y w h  rectangle            d C x y r     disc
//   d2 C D x y r disc, C above and D below   o C x y r w   ring
//   s C x y r    five-pointed star    m C x y r     diamond
//   t C depth    triangle from the hoist   tr C depth   the same from the fly
//   tri C x y x y x y  any triangle, corners clockwise
//   n C w        Nordic cross         p C w len     centred cross   x C w   saltire
//   dl C / dr C  the lower triangle under the descending / rising diagonal
//   db C w / da C w  a band along the descending / rising diagonal
//   u / uc       the Union flag over the whole field / in the upper hoist quarter
const std::map<std::string, std::string>& Designs() {
    // Built on the first call and kept for the run. Keys are upper case, as DrawFlag converts the
    // code before the search. The order of steps is the order of layers, and many designs rely on
    // it: in TR a red disc set slightly to the right of a larger white one leaves a crescent, and
    // in GY each triangle is a little shallower than the one below, so a rim of the lower colour
    // stays visible.
    static const std::map<std::string, std::string> designs = {
        {"AC", "B|uc"},
        {"AD", "v BYR"},
        {"AE", "h GWK|r R 0 0 0.26 1"},
        {"AF", "v KRG"},
        {"AI", "B|uc"},
        {"AL", "R|d K 0.5 0.5 0.26"},
        {"AM", "h RBO"},
        {"AN", "W|r R 0.42 0 0.16 1|r B 0 0.42 1 0.16"},
        {"AO", "h RK|d Y 0.5 0.5 0.16"},
        {"AQ", "S|d W 0.5 0.5 0.3"},
        {"AR", "h LWL|d Y 0.5 0.5 0.1"},
        {"AT", "h RWR"},
        {"AU",
         "N|uc|s W 0.25 0.76 0.14|s W 0.75 0.3 0.07|s W 0.66 0.55 0.07|s W 0.84 0.48 0.07|s W 0.75 "
         "0.8 0.08"},
        {"AW", "S|r Y 0 0.64 1 0.06|r Y 0 0.76 1 0.06|s R 0.17 0.25 0.12"},
        {"AX", "S|n Y 0.28|n R 0.12"},
        {"AZ", "h SRG|d W 0.5 0.5 0.11"},
        {"BB", "v NYN|d K 0.5 0.5 0.1"},
        {"BD", "G|d R 0.45 0.5 0.3"},
        {"BE", "v KYR"},
        {"BF", "h RG|s Y 0.5 0.5 0.17"},
        {"BG", "h WGR"},
        {"BH", "R|r W 0 0 0.3 1"},
        {"BI", "R|dl G|dr G|x W 0.12|d W 0.5 0.5 0.26"},
        {"BJ", "h YR|r G 0 0 0.4 1"},
        {"BM", "R|uc"},
        {"BO", "h RYG"},
        {"BR", "G|m Y 0.5 0.5 0.42|d N 0.5 0.5 0.22"},
        {"BS", "h SYS|t K 0.42"},
        {"BV", "R|n W 0.25|n N 0.12"},
        {"BW", "h LLLLWKKWLLLL"},
        {"BY", "h RRG|r W 0 0 0.1 1"},
        {"BZ", "h RBBBBBBR|d W 0.5 0.5 0.3"},
        {"CA", "v RWWR|s R 0.5 0.5 0.24"},
        {"CC", "G|s Y 0.25 0.5 0.16|d Y 0.72 0.5 0.1"},
        {"CD", "S|da Y 0.16|da R 0.1|s Y 0.16 0.24 0.13"},
        {"CF", "h BWGY|r R 0.42 0 0.16 1"},
        {"CG", "G|dr R|da Y 0.2"},
        {"CH", "R|p W 0.18 0.6"},
        {"CI", "v OWG"},
        {"CK", "N|uc|o W 0.74 0.5 0.2 0.04"},
        {"CL", "h WR|r B 0 0 0.33 0.5|s W 0.165 0.25 0.13"},
        {"CM", "v GRY|s Y 0.5 0.5 0.13"},
        {"CN",
         "R|s Y 0.17 0.27 0.18|s Y 0.34 0.1 0.06|s Y 0.42 0.22 0.06|s Y 0.42 0.38 0.06|s Y 0.34 "
         "0.5 0.06"},
        {"CO", "h YYBR"},
        {"CR", "h BWRRWB"},
        {"CU", "h BWBWB|t R 0.45|s W 0.15 0.5 0.13"},
        {"CV", "h BBBBBWRWBBB|o Y 0.38 0.6 0.18 0.03"},
        {"CY", "W|d O 0.5 0.45 0.22"},
        {"CZ", "h WR|t B 0.5"},
        {"DE", "h KRY"},
        {"DJ", "h SG|t W 0.45|s R 0.15 0.5 0.11"},
        {"DK", "R|n W 0.2"},
        {"DM", "G|p Y 0.16 1|p K 0.11 1|p W 0.05 1|d R 0.5 0.5 0.24"},
        {"DO",
         "r N 0 0 0.5 0.5|r R 0.5 0 0.5 0.5|r R 0 0.5 0.5 0.5|r N 0.5 0.5 0.5 0.5|p W 0.16 1"},
        {"DZ", "v GW|d R 0.5 0.5 0.27|d W 0.56 0.5 0.22|s R 0.6 0.5 0.1"},
        {"EC", "h YYBR|d Y 0.5 0.5 0.14"},
        {"EE", "h BKW"},
        {"EG", "h RWK|d Y 0.5 0.5 0.1"},
        {"EH", "h KWG|t R 0.4|s R 0.56 0.5 0.1"},
        {"ER", "h GB|t R 1"},
        {"ES", "h RYYR"},
        {"ET", "h GYR|d B 0.5 0.5 0.2|s Y 0.5 0.5 0.13"},
        {"FI", "W|n B 0.24"},
        {"FJ", "S|uc|d W 0.75 0.5 0.16"},
        {"FK", "N|uc|d W 0.75 0.5 0.16"},
        {"FM", "S|s W 0.5 0.22 0.1|s W 0.5 0.78 0.1|s W 0.3 0.5 0.1|s W 0.7 0.5 0.1"},
        {"FO", "W|n B 0.28|n R 0.14"},
        {"FR", "v BWR"},
        {"FX", "v BWR"},
        {"GA", "h GYB"},
        {"GB", "u"},
        {"GE", "W|p R 0.18 1|s R 0.2 0.2 0.08|s R 0.8 0.2 0.08|s R 0.2 0.8 0.08|s R 0.8 0.8 0.08"},
        {"GF", "v BWR"},
        {"GG", "W|p R 0.22 1|p Y 0.08 0.7"},
        {"GH", "h RYG|s K 0.5 0.5 0.16"},
        {"GI", "h WWR|r R 0.38 0.2 0.24 0.4"},
        {"GL", "h WR|d2 R W 0.38 0.5 0.3"},
        {"GM", "h RRRWBBWGGG"},
        {"GN", "v RYG"},
        {"GP", "v BWR"},
        {"GQ", "h GWR|t B 0.25"},
        {"GR", "h BWBWBWBWB|r B 0 0 0.37 0.556|r W 0 0.222 0.37 0.111|r W 0.148 0 0.074 0.556"},
        {"GS", "N|uc"},
        {"GT", "v SWS|d G 0.5 0.5 0.13"},
        {"GW", "h YG|r R 0 0 0.33 1|s K 0.165 0.5 0.12"},
        {"GY", "G|t W 1|t Y 0.95|t K 0.52|t R 0.47"},
        {"HK", "R|s W 0.5 0.5 0.28"},
        {"HM", "N|uc|s W 0.25 0.76 0.14|s W 0.75 0.5 0.08"},
        {"HN", "h BWB|s B 0.5 0.5 0.09"},
        {"HR", "h RWB|r W 0.4 0.26 0.2 0.34|r R 0.4 0.26 0.1 0.17|r R 0.5 0.43 0.1 0.17"},
        {"HT", "h BR|r W 0.38 0.34 0.24 0.32"},
        {"HU", "h RWG"},
        {"ID", "h RW"},
        {"IE", "v GWO"},
        {"IL", "h WBWWWWWBW|o B 0.5 0.5 0.15 0.03"},
        {"IM", "R|o W 0.5 0.5 0.16 0.05"},
        {"IN", "h OWG|o N 0.5 0.5 0.12 0.03"},
        {"IQ", "h RWK|s G 0.5 0.5 0.09"},
        {"IR", "h GWR|d R 0.5 0.5 0.09"},
        {"IS", "B|n W 0.28|n R 0.14"},
        {"IT", "v GWR"},
        {"JE", "W|x R 0.12"},
        {"JM", "G|t K 0.5|tr K 0.5|x Y 0.1"},
        {"JO", "h KWG|t R 0.5|s W 0.2 0.5 0.07"},
        {"JP", "W|d R 0.5 0.5 0.3"},
        {"KE", "h KKKKWRRRRWGGGG|d R 0.5 0.5 0.2"},
        {"KG", "R|d Y 0.5 0.5 0.22"},
        {"KH", "h BRRB|r W 0.4 0.38 0.2 0.24"},
        {"KI", "h RRRSWSWS|d Y 0.5 0.3 0.13"},
        {"KM", "h YWRB|t G 0.4|d W 0.15 0.5 0.1"},
        {"KP", "h BWRRRRWB|d W 0.35 0.5 0.18|s R 0.35 0.5 0.15"},
        {"KR", "W|d2 R B 0.5 0.5 0.24"},
        {"KW", "h GWR|t K 0.3"},
        {"KY", "N|uc|d W 0.75 0.5 0.16"},
        {"KZ", "S|d Y 0.5 0.45 0.18"},
        {"LA", "h RBBR|d W 0.5 0.5 0.18"},
        {"LB", "h RWWR|s G 0.5 0.5 0.2"},
        {"LI", "h BR|d Y 0.2 0.28 0.1"},
        {"LK", "Y|r M 0.3 0.08 0.64 0.84|r G 0.06 0.08 0.1 0.84|r O 0.17 0.08 0.1 0.84"},
        {"LR", "h RWRWRWRWRWR|r N 0 0 0.4 0.455|s W 0.2 0.23 0.15"},
        {"LS", "h BWWG|d K 0.5 0.5 0.12"},
        {"LT", "h YGR"},
        {"LU", "h RWS"},
        {"LV", "h MMWMM"},
        {"LY", "h RKKG|d W 0.48 0.5 0.13|d K 0.52 0.5 0.11"},
        {"MA", "R|s G 0.5 0.5 0.26"},
        {"MC", "h RW"},
        {"MD", "v BYR|d O 0.5 0.5 0.12"},
        {"ME", "R|d Y 0.5 0.5 0.24"},
        {"MF", "v BWR"},
        {"MG", "h RG|r W 0 0 0.33 1"},
        {"MK", "R|x Y 0.1|p Y 0.1 1|d Y 0.5 0.5 0.18"},
        {"ML", "v GYR"},
        {"MM", "h YGR|s W 0.5 0.5 0.3"},
        {"MN", "v RBR|r Y 0.1 0.2 0.13 0.6"},
        {"MO", "G|d W 0.5 0.55 0.2"},
        {"MP", "B|d W 0.5 0.5 0.26|s B 0.5 0.5 0.12"},
        {"MQ", "v BWR"},
        {"MR", "h RGGGGGGR|s Y 0.5 0.42 0.13"},
        {"MS", "B|uc"},
        {"MT", "v WR|r A 0.08 0.08 0.12 0.18"},
        {"MU", "h RBYG"},
        {"MV", "R|r G 0.25 0.25 0.5 0.5|d W 0.52 0.5 0.14|d G 0.55 0.5 0.12"},
        {"MW", "h KRG|d R 0.5 0.17 0.12"},
        {"MX", "v GWR|d O 0.5 0.5 0.13"},
        {"MY",
         "h RWRWRWRWRWRWRW|r N 0 0 0.5 0.572|d Y 0.2 0.286 0.16|d N 0.24 0.286 0.14|s Y 0.36 0.286 "
         "0.1"},
        {"MZ", "h GGGWKKKWYYY|t R 0.4|s Y 0.13 0.5 0.11"},
        {"NC", "h BRG|d Y 0.35 0.5 0.22"},
        {"NE", "h OWG|d O 0.5 0.5 0.1"},
        {"NF", "v GWG|s G 0.5 0.5 0.16"},
        {"NG", "v GWG"},
        {"NI", "h BWB|d Y 0.5 0.5 0.07"},
        {"NL", "h RWB"},
        {"NO", "R|n W 0.25|n N 0.12"},
        {"NR", "N|r Y 0 0.46 1 0.08|s W 0.25 0.72 0.11"},
        {"NU", "Y|uc"},
        {"NZ", "N|uc|s R 0.75 0.28 0.07|s R 0.66 0.5 0.07|s R 0.86 0.45 0.06|s R 0.75 0.78 0.08"},
        {"OM", "h WRG|r R 0 0 0.3 1"},
        {"PA",
         "r W 0 0 0.5 0.5|r R 0.5 0 0.5 0.5|r B 0 0.5 0.5 0.5|r W 0.5 0.5 0.5 0.5|s B 0.25 0.25 "
         "0.11|s R 0.75 0.75 0.11"},
        {"PF", "h RWWR|d O 0.5 0.5 0.13"},
        {"PG", "R|dl K|s W 0.22 0.66 0.07|s W 0.32 0.82 0.06|d Y 0.68 0.3 0.1"},
        {"PH", "h BR|t W 0.45|d Y 0.15 0.5 0.09"},
        {"PK", "v WGGG|d W 0.62 0.5 0.24|d G 0.67 0.45 0.21|s W 0.74 0.4 0.08"},
        {"PL", "h WR"},
        {"PN", "B|uc"},
        {"PR", "h RWRWR|t B 0.45|s W 0.15 0.5 0.12"},
        {"PS", "h KWG|t R 0.4"},
        {"PT", "v GGRRR|d Y 0.4 0.5 0.18|d R 0.4 0.5 0.12"},
        {"PW", "S|d Y 0.45 0.5 0.3"},
        {"PY", "h RWB|o Y 0.5 0.5 0.09 0.02"},
        {"QA", "M|r W 0 0 0.33 1"},
        {"RE", "v BWR"},
        {"RO", "v BYR"},
        {"RS", "h RBW|d R 0.35 0.45 0.14"},
        {"RU", "h WBR"},
        {"RW", "h SSYG|d Y 0.8 0.25 0.1"},
        {"SA", "G|r W 0.2 0.62 0.6 0.06"},
        {"SD", "h RWK|t G 0.35"},
        {"SE", "B|n Y 0.24"},
        {"SG", "h RW|d W 0.2 0.26 0.15|d R 0.25 0.26 0.15"},
        {"SH", "N|uc"},
        {"SI", "h WBR|d B 0.3 0.38 0.13"},
        {"SJ", "R|n W 0.25|n N 0.12"},
        {"SK", "h WBR|d R 0.33 0.5 0.19"},
        {"SL", "h GWB"},
        {"SM", "h WL|d Y 0.5 0.5 0.11"},
        {"SN", "v GYR|s G 0.5 0.5 0.16"},
        {"SO", "S|s W 0.5 0.5 0.27"},
        {"SR", "h GGWRRRRWGG|s Y 0.5 0.5 0.16"},
        {"ST", "h GYG|t R 0.3|s K 0.45 0.5 0.11|s K 0.7 0.5 0.11"},
        {"SV", "h BWB|d Y 0.5 0.5 0.09"},
        {"SY", "h RWK|s G 0.38 0.5 0.09|s G 0.62 0.5 0.09"},
        {"SZ", "h BYRRRRYB|d W 0.5 0.5 0.14"},
        {"TC", "B|uc"},
        {"TD", "v NYR"},
        {"TG", "h GYGYG|r R 0 0 0.4 0.6|s W 0.2 0.3 0.16"},
        {"TH", "h RWBBWR"},
        {"TJ", "h RRWWWGG|d Y 0.5 0.5 0.09"},
        {"TK", "N|s W 0.2 0.3 0.08|s W 0.3 0.5 0.08|s W 0.2 0.7 0.08|s W 0.1 0.5 0.08"},
        {"TM", "G|r M 0.18 0 0.16 1|d W 0.5 0.3 0.1"},
        {"TN", "R|d W 0.5 0.5 0.28|d R 0.52 0.5 0.2|d W 0.57 0.5 0.16|s R 0.55 0.5 0.1"},
        {"TO", "R|r W 0 0 0.42 0.5|r R 0.18 0.08 0.06 0.34|r R 0.09 0.2 0.24 0.1"},
        {"TR", "R|d W 0.4 0.5 0.27|d R 0.45 0.5 0.22|s W 0.62 0.5 0.11"},
        {"TT", "R|db W 0.17|db K 0.12"},
        {"TV", "S|uc|s Y 0.7 0.72 0.07|s Y 0.86 0.5 0.07|s Y 0.62 0.42 0.07"},
        {"TW", "R|r N 0 0 0.5 0.5|d W 0.25 0.25 0.12"},
        {"TZ", "G|dr S|da Y 0.22|da K 0.15"},
        {"UA", "h BY"},
        {"UG", "h KYRKYR|d W 0.5 0.5 0.16"},
        {"UM", "h RWRWRWRWRWRWR|r N 0 0 0.4 0.54"},
        {"US", "h RWRWRWRWRWRWR|r N 0 0 0.4 0.54"},
        {"UY", "h WBWBWBWBW|r W 0 0 0.4 0.555|d Y 0.2 0.27 0.13"},
        {"UZ", "h SSSSRWWWWRGGGG|d W 0.15 0.16 0.08"},
        {"VA", "v YW|d Y 0.75 0.5 0.1"},
        {"VC", "v BYYG|m G 0.5 0.5 0.14"},
        {"VE", "h YBR|o W 0.5 0.58 0.18 0.03"},
        {"VG", "N|uc|d G 0.75 0.5 0.16"},
        {"VI", "W|d Y 0.5 0.5 0.22"},
        {"VN", "R|s Y 0.5 0.5 0.32"},
        {"VU", "h RG|t K 0.45|d Y 0.15 0.5 0.09"},
        {"WF", "R|r B 0 0 0.17 0.5|r W 0.17 0 0.17 0.5|r R 0.34 0 0.16 0.5"},
        {"WS", "R|r N 0 0 0.5 0.5|s W 0.25 0.25 0.11"},
        {"XK", "B|d Y 0.5 0.55 0.2"},
        {"YE", "h RWK"},
        {"YU", "h BWR|s R 0.5 0.5 0.15"},
        {"ZA", "h RRRWGGGWBBB|t W 0.45|t G 0.41|t Y 0.33|t K 0.3"},
        {"ZM",
         "G|r R 0.7 0.35 0.1 0.65|r K 0.8 0.35 0.1 0.65|r O 0.9 0.35 0.1 0.65|d O 0.85 0.2 0.08"},
        {"ZW", "h GYRKRYG|t W 0.4|s R 0.13 0.5 0.11"},
        {"AG",
         "R|tri K 0 0 1 0 0.5 1|tri B 0.17 0.33 0.83 0.33 0.5 1|tri W 0.27 0.55 0.73 0.55 0.5 1|d "
         "Y 0.5 0.2 0.1"},
        {"AS", "N|tr R 1|tr W 0.92|d O 0.7 0.5 0.1"},
        {"BA", "B|tri Y 0.28 0 0.72 0 0.72 1"},
        {"BN", "Y|db W 0.16|db K 0.09|d R 0.5 0.5 0.15"},
        {"BT", "Y|dr O|d W 0.5 0.5 0.15"},
        {"CX", "G|dl B|d Y 0.5 0.5 0.13|s W 0.2 0.72 0.07"},
        {"GD",
         "R|r G 0.08 0.12 0.84 0.76|tri Y 0.08 0.12 0.92 0.12 0.5 0.5|tri Y 0.5 0.5 0.92 0.88 0.08 "
         "0.88|d R 0.5 0.5 0.1"},
        {"GU", "N|r R 0 0 1 0.06|r R 0 0.94 1 0.06|m S 0.5 0.5 0.3"},
        {"IO", "h WBWBWBWBWB|uc"},
        {"KN", "G|dr R|da Y 0.32|da K 0.2|s W 0.38 0.58 0.07|s W 0.62 0.42 0.07"},
        {"LC",
         "S|tri W 0.5 0.08 0.76 0.92 0.24 0.92|tri K 0.5 0.2 0.7 0.92 0.3 0.92|tri Y 0.5 0.55 0.76 "
         "0.92 0.24 0.92"},
        {"MH", "B|da O 0.14|da W 0.07|s W 0.2 0.28 0.13"},
        {"NA", "B|dr G|da W 0.34|da R 0.24|d Y 0.2 0.28 0.12"},
        {"NP",
         "W|tri N 0.2 0 0.8 0.52 0.2 0.52|tri N 0.2 0.38 0.8 1 0.2 1|tri R 0.25 0.1 0.68 0.47 0.25 "
         "0.47|tri R 0.25 0.48 0.68 0.94 0.25 0.94"},
        {"SB", "B|dr G|da Y 0.08|s W 0.15 0.25 0.07"},
        {"SC",
         "G|tri W 0 1 1 0.33 1 0.67|tri R 0 1 0.67 0 1 0|tri R 0 1 1 0 1 0.33|tri Y 0 1 0.33 0 "
         "0.67 0|tri B 0 1 0 0 0.33 0"},
        {"YT", "W|d R 0.5 0.5 0.2|d B 0.5 0.5 0.12"},
    };
    return designs;
}

// Gives each colour letter of the designs its shade. Letters are case-sensitive, and a new one
// must be added here before a design can use it.
Colour Named(char letter) {
    switch (letter) {
        case 'R':
            return Rgb(206, 17, 38);
        case 'W':
            return Rgb(250, 250, 250);
        case 'B':
            return Rgb(0, 82, 180);
        case 'N':
            return Rgb(0, 36, 125);
        case 'G':
            return Rgb(0, 140, 69);
        case 'Y':
            return Rgb(252, 209, 22);
        case 'K':
            return Rgb(20, 20, 20);
        case 'O':
            return Rgb(255, 136, 0);
        case 'L':
            return Rgb(116, 172, 223);
        case 'M':
            return Rgb(138, 21, 56);
        case 'S':
            return Rgb(0, 150, 214);
        case 'A':
            return Rgb(150, 150, 155);
        default:
            // A loud magenta for unknown letters, including the '?' that Step passes when a colour
            // is missing, so a slip in a design shows in the picture.
            return Rgb(255, 0, 255);
    }
}

// Binds a canvas to the flag's rectangle and paints in fractions of it. The canvas is held by
// reference, so it has to outlive the Field, and const methods can still paint on it.
struct Field {
    Canvas& c;
    Rect f;  // the flag's rectangle within the picture

    // With the rectangle DrawFlag uses, 1, 9, 46 x 30, the point 0.5, 0.5 lands on pixel position
    // 24, 24.
    float X(float u) const { return f.x + u * f.w; }
    float Y(float v) const { return f.y + v * f.h; }
    // Sizes follow the height in both directions, which keeps discs round: a radius of 0.3 is 9
    // pixels, not 13.8 across and 9 down.
    float S(float s) const { return s * f.h; }
    // Distances are negative inside a shape and positive outside; the shapes below all keep to
    // this sign.
    void Paint(const Distance& d, Colour col) const { Fill(c, f, d, Solid(col)); }

    // Splits the field evenly by the number of letters, so repetition sets the proportions: "YYBR"
    // on 30 rows gives yellow 15 and blue and red 7.5 each. An empty list paints nothing.
    void Stripes(const std::string& letters, bool horizontal) const {
        const float n = static_cast<float>(letters.size());
        for (size_t i = 0; i < letters.size(); ++i) {
            // The end of one stripe and the start of the next come from the same fraction, so
            // neighbours meet without a gap.
            const float a = i / n, b = (i + 1) / n;
            const Rect r =
                horizontal ? Rect{f.x, Y(a), f.w, Y(b) - Y(a)} : Rect{X(a), f.y, X(b) - X(a), f.h};
            Paint(RoundedBox(r, 0), Named(letters[i]));
        }
    }

    // Paints a star whose tips lie r, as a share of the height, from its centre. Mirroring reduces
    // the ten edges to one, so a single segment distance serves for the whole outline.
    void Star(Colour col, float cx, float cy, float r) const {
        const float x0 = X(cx), y0 = Y(cy), R = S(r);
        Paint(
            [=](float x, float y) {
                // A regular five-pointed star, point up: fold the plane into one arm.
                const float k1x = 0.809017f, k1y = -0.587785f, k2x = -k1x, k2y = k1y;
                // The first fold is left onto right. y is turned round because rows count
                // downwards while the formula has the tip pointing up.
                float px = std::abs(x - x0), py = y0 - y;
                // Twice the overshoot past the mirror line. Subtracting it along the normal
                // reflects the point; the max leaves points already on the near side where they
                // are.
                float d = std::max(k1x * px + k1y * py, 0.0f) * 2;
                px -= d * k1x;
                py -= d * k1y;
                d = std::max(k2x * px + k2y * py, 0.0f) * 2;
                px -= d * k2x;
                py -= d * k2y;
                // The second reflection can land left of the axis, so the sides are folded
                // together once more.
                px = std::abs(px);
                // Moves the origin to the tip, where the remaining edge starts.
                py -= R;
                // The edge direction for a star of radius 1, from the tip to the inner corner. The
                // 0.45 places inner corners at 45 percent of the tip radius: 4.05 pixels for a
                // radius of 9. A smaller value gives thinner arms.
                const float rf = 0.45f, bax = -rf * k1y, bay = rf * k1x - 1;
                const float h =
                    std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, R);
                const float len = std::hypot(px - bax * h, py - bay * h);
                // The cross product tells the side of the edge; at the centre it is negative,
                // which marks the inside.
                return py * bax - px * bay >= 0 ? len : -len;
            },
            col);
    }

    // Paints the Union flag into any rectangle, back to front: field, white then red diagonals,
    // white then red cross. The cross must come after the diagonals to cover their meeting point.
    void Union(Rect r) const {
        // t is a thirtieth of the height, so the proportions hold at both sizes: 1 pixel for a
        // full flag of 30 rows, 0.5 for the quarter.
        const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, t = r.h / 30;
        Fill(c, r, RoundedBox(r, 0), Solid(Named('N')));
        auto diagonals = [&](float w) {
            // Copies what it needs, as the returned function is used after the call that made it
            // has ended.
            return [=](float x, float y) {
                // The lines have no ends of their own; a positive distance out here stops them at
                // the rectangle.
                if (x < r.x || x > r.x + r.w || y < r.y || y > r.y + r.h) {
                    return 1.0f;
                }
                const float dx = r.w, dy = r.h, len = std::hypot(dx, dy);
                // Distance to the diagonal falling from the upper left corner; the next line
                // measures the one rising from the lower left.
                const float d1 = std::abs((x - r.x) * dy - (y - r.y) * dx) / len;
                const float d2 = std::abs((x - r.x) * dy + (y - r.y - r.h) * dx) / len;
                // The nearer line counts, so both are drawn as one shape. w is half the width: the
                // white bands come out 6t wide and the red ones 2.4t.
                return std::min(d1, d2) - w;
            };
        };
        Fill(c, r, diagonals(3 * t), Solid(Named('W')));
        Fill(c, r, diagonals(1.2f * t), Solid(Named('R')));
        auto cross = [&](float w) {
            return [=](float x, float y) {
                if (x < r.x || x > r.x + r.w || y < r.y || y > r.y + r.h) {
                    return 1.0f;
                }
                // The same scheme with the two centre lines, giving a white cross 10t wide with 6t
                // of red inside.
                return std::min(std::abs(x - cx), std::abs(y - cy)) - w;
            };
        };
        Fill(c, r, cross(5 * t), Solid(Named('W')));
        Fill(c, r, cross(3 * t), Solid(Named('R')));
    }

    // Parses and paints one step. The forms without numbers are dealt with first and return early;
    // the others share one pattern of word, colour and numbers. An unknown word paints nothing.
    void Step(const std::string& step) const {
        std::istringstream in(step);
        std::string op;
        in >> op;
        std::vector<float> n;
        std::string a, b;
        if (op == "h" || op == "v") {
            in >> a;
            Stripes(a, op == "h");
            return;
        }
        // Case separates a plain field from a shape: "S" fills with a colour while "s" draws a
        // star. The cast keeps isupper within the values it accepts.
        if (op.size() == 1 && std::isupper(static_cast<unsigned char>(op[0]))) {
            Paint(RoundedBox(f, 0), Named(op[0]));
            return;
        }
        if (op == "u") {
            Union(f);
            return;
        }
        if (op == "uc") {
            // Half of each side from the upper left corner: 23 x 15 pixels on the full rectangle.
            Union({f.x, f.y, f.w / 2, f.h / 2});
            return;
        }
        in >> a;
        // Only this form has a second colour. It must be taken before the numbers, as a letter
        // would end the loop below at once.
        if (op == "d2") {
            in >> b;
        }
        for (float v; in >> v;) {
            n.push_back(v);
        }
        const Colour col = Named(a.empty() ? '?' : a[0]);
        // Missing numbers read as 0, so a step that is too short usually draws a shape of no size
        // instead of reading past the list.
        auto arg = [&](size_t i) { return i < n.size() ? n[i] : 0.0f; };
        if (op == "r") {
            // "r W 0 0 0.3 1" covers 13.8 x 30 pixels from the left edge. Unlike radii, the width
            // is a share of the flag's width.
            Paint(RoundedBox({X(arg(0)), Y(arg(1)), arg(2) * f.w, arg(3) * f.h}, 0), col);
        } else if (op == "d") {
            Paint(Circle(X(arg(0)), Y(arg(1)), S(arg(2))), col);
        } else if (op == "d2") {
            const float cx = X(arg(0)), cy = Y(arg(1)), r = S(arg(2));
            Paint(
                [=](float x, float y) { return std::max(CircleDistance(x, y, cx, cy, r), y - cy); },
                col);
            Paint(
                [=](float x, float y) { return std::max(CircleDistance(x, y, cx, cy, r), cy - y); },
                Named(b[0]));
        } else if (op == "o") {
            const float cx = X(arg(0)), cy = Y(arg(1)), r = S(arg(2)), w = S(arg(3));
            // w reaches to both sides of the circle, so the band is twice as thick: radius 0.12
            // and width 0.03 paint from 2.7 to 4.5 pixels.
            Paint([=](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, r)) - w; },
                  col);
        } else if (op == "s") {
            Star(col, arg(0), arg(1), arg(2));
        } else if (op == "m") {
            // The size gives the half height, and the half width is 1.6 times that: 0.42 makes
            // 12.6 by 20.16 pixels.
            const float cx = X(arg(0)), cy = Y(arg(1)), ry = S(arg(2)), rx = ry * 1.6f;
            Paint(
                [=](float x, float y) {
                    // The sum is 1 on the outline. Scaling by ry * 0.8 brings the slope to about
                    // 0.94 per pixel, close enough to a true distance for the edge to be smoothed
                    // like the others.
                    return (std::abs(x - cx) / rx + std::abs(y - cy) / ry - 1) * ry * 0.8f;
                },
                col);
        } else if (op == "tri") {
            Paint(Triangle(X(arg(0)), Y(arg(1)), X(arg(2)), Y(arg(3)), X(arg(4)), Y(arg(5))), col);
        } else if (op == "t") {
            // A share of the width, so 1 puts the point on the far edge and 0.45 puts it 20.7
            // pixels in.
            const float depth = arg(0) * f.w;
            Paint(Triangle(f.x, f.y, f.x + depth, Y(0.5f), f.x, f.y + f.h), col);
        } else if (op == "tr") {
            const float depth = arg(0) * f.w, right = f.x + f.w;
            // Corners run clockwise, as in the "t" form, though the list starts on the other side.
            Paint(Triangle(right, f.y, right, f.y + f.h, right - depth, Y(0.5f)), col);
        } else if (op == "n") {
            // Halved because the distance is measured from the middle of each bar. The upright
            // stands at 36 percent of the width, nearer the hoist, and both bars run to the flag's
            // edges.
            const float w = S(arg(0)) / 2, vx = X(0.36f), cy = Y(0.5f);
            Paint(
                [=](float x, float y) { return std::min(std::abs(x - vx), std::abs(y - cy)) - w; },
                col);
        } else if (op == "p") {
            const float w = S(arg(0)) / 2, len = arg(1) / 2, cx = X(0.5f), cy = Y(0.5f);
            const float lx = len * f.w, ly = len * f.h;
            // Both arms take the shorter half length, so the cross is symmetrical: length 0.6
            // gives 13.8 and 9, hence 9 pixels. Once that reaches half the height, as with length
            // 1, the limit is lifted and the arms run to every edge.
            const float l = std::min(lx, ly) < f.h / 2 ? std::min(lx, ly) : 1e9f;
            Paint(
                [=](float x, float y) {
                    // Each bar is bounded in both directions by max; min then joins the two.
                    const float bar1 = std::max(std::abs(x - cx) - w, std::abs(y - cy) - l);
                    const float bar2 = std::max(std::abs(y - cy) - w, std::abs(x - cx) - l);
                    return std::min(bar1, bar2);
                },
                col);
        } else if (op == "x" || op == "db" || op == "da") {
            const float w = S(arg(0)) / 2;
            // "x" keeps both diagonals, "db" the falling one and "da" the rising one.
            const bool down = op != "da", up = op != "db";
            // A local copy for the function below to capture; naming the member there would
            // capture this instead of the rectangle.
            const Rect f = this->f;
            Paint(
                [=](float x, float y) {
                    const float len = std::hypot(f.w, f.h);
                    const float d1 = std::abs((x - f.x) * f.h - (y - f.y) * f.w) / len;
                    const float d2 = std::abs((x - f.x) * f.h + (y - f.y - f.h) * f.w) / len;
                    // The huge value takes an unwanted diagonal out of the min.
                    return std::min(down ? d1 : 1e9f, up ? d2 : 1e9f) - w;
                },
                col);
        } else if (op == "dl" || op == "dr") {
            const bool left = op == "dl";
            const Rect f = this->f;
            Paint(
                [=](float x, float y) {
                    const float u = (x - f.x) / f.w, v = (y - f.y) / f.h;
                    // Negative below the chosen diagonal: for "dl" where v exceeds u, for "dr"
                    // where u + v exceeds 1. The height turns the fraction back into pixels,
                    // measured straight down.
                    return ((left ? u - v : (1 - u) - v) * f.h);
                },
                col);
        }
    }
};

// Stands in for a flag with text on a shaded field, which runs from 1.2 to 0.8 times the given
// colour.
void Lettered(Canvas& c, Rect f, const std::string& text, Colour field, const Fonts& fonts) {
    Fill(c, f, RoundedBox(f, 0), VerticalGradient(f, Scaled(field, 1.2f), Scaled(field, 0.8f)));
    const TextMask mask = RenderText(fonts.label, text.size() > 2 ? 22 : 17, text);
    // A faint dark copy half a pixel lower goes first, lifting the light letters off the field.
    // Both use the same mask, so they match exactly.
    DrawText(c, mask, f.x + f.w / 2, f.y + f.h / 2 + 6.5f, Align::Centre, Rgb(0, 0, 0), 0.4f);
    DrawText(c, mask, f.x + f.w / 2, f.y + f.h / 2 + 6, Align::Centre, Rgb(250, 250, 250));
}

}  // namespace

// Returns the finished picture for a code in either case. The rest of the square stays transparent
// apart from the shadow.
Canvas DrawFlag(const std::string& code, const Fonts& fonts) {
    Canvas c(48, 48);
    // One pixel is free at the left and right and nine above and below, so the shadow and its soft
    // border have room.
    const Rect f{1, 9, 46, 30};
    // The same shape one pixel lower, painted first so that the flag covers all but its rim.
    Fill(c, {0, 0, 48, 48}, RoundedBox({1, 10, 46, 30}, 2), Solid(Rgb(0, 0, 0, 0.45f)), 1.5f);
    std::string upper;
    for (char ch : code) {
        // Going through unsigned char keeps toupper defined for bytes above 127.
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    // Kept apart from c because the mask below would cut the shadow away as well.
    Canvas art(48, 48);
    // Compared as given, so only the exact upper-case word, the start-up value of both countries
    // in AppState, gets the question mark.
    if (code == "BHO") {
        Lettered(art, f, "?", Rgb(88, 92, 100), fonts);
    } else if (const auto it = Designs().find(upper); it != Designs().end()) {
        const Field field{art, f};
        std::istringstream steps(it->second);
        // "B|uc" yields "B" and then "uc": the field has to be there before the quarter is laid on
        // it.
        for (std::string step; std::getline(steps, step, '|');) {
            field.Step(step);
        }
    } else {
        Lettered(art, f, upper, Rgb(60, 84, 120), fonts);
    }
    Canvas shape(48, 48);
    // Only the alpha of this shape matters; its colour is never seen.
    Fill(shape, f, RoundedBox(f, 2), Solid(Rgb(0, 0, 0)));
    // Rounds the corners and removes whatever a step painted beyond the rectangle, so designs may
    // run over the edge.
    art.MaskWith(shape);
    c.Draw(art, 0, 0);
    // A little cloth sheen and a fine dark edge.
    Fill(c, f, RoundedBox(f, 2), [&](float, float y) {
        const float v = (y - f.y) / f.h;
        // White fades from 0.16 at the top to nothing at 45 percent of the height; below that
        // black deepens to 0.12 at the bottom.
        return v < 0.45f ? Rgb(255, 255, 255, 0.16f * (1 - v / 0.45f)) : Rgb(0, 0, 0, 0.12f * v);
    });
    Fill(
        c, f,
        [&](float x, float y) {
            const float d = RoundedBoxDistance(x, y, f, 2);
            // Negative only for d between -1 and 0, which leaves a line one pixel wide just inside
            // the rounded outline.
            return std::max(d, -1.0f - d);
        },
        Solid(Rgb(0, 0, 0, 0.45f)));
    return c;
}

}  // namespace velmora::assets
