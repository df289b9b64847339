#pragma once

#include <string>

// A device file of about the given number of elements below its root, of the
// shape the data files have: one family of devices, each with rails that
// carry values of several types, every element on a line of its own,
// indented, and every element but the containers with a VALUE and a
// DATA_TYPE (about sixty characters an element).
inline std::string device_file_text(long elements)
{
    std::string text = "<ROOT>\n  <ZAN_DATA>\n    <FAMILIES>\n      <FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\">\n"
                       "        <DEVICES>\n";
    long made = 5;
    for (long device = 0; made < elements; ++device)
    {
        text += "          <DEVICE VALUE=\"K" + std::to_string(device) +
                "\" DATA_TYPE=\"string\" USER_STRING=\"Device " + std::to_string(device) +
                "\">\n"
                "            <RAILS>\n";
        made += 2;
        for (int rail = 0; rail < 8 && made < elements; ++rail)
        {
            text += "              <RAIL VALUE=\"VCC" + std::to_string(rail) +
                    "\" DATA_TYPE=\"string\">\n"
                    "                <VOLTAGE VALUE=\"0." +
                    std::to_string(7 + rail % 3) +
                    "\" DATA_TYPE=\"double\"/>\n"
                    "                <IS_VID_RAIL VALUE=\"false\" DATA_TYPE=\"bool\"/>\n"
                    "                <PINS VALUE=\"" +
                    std::to_string(rail * 12) +
                    "\" DATA_TYPE=\"unsigned_int\"/>\n"
                    "              </RAIL>\n";
            made += 4;
        }
        text += "            </RAILS>\n          </DEVICE>\n";
    }
    text += "        </DEVICES>\n      </FAMILY>\n    </FAMILIES>\n  </ZAN_DATA>\n</ROOT>\n";
    return text;
}
