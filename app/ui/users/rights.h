#pragma once

#include <QString>
#include <QVector>

// One right of the rights string: a position (from 1) in a group (from 1).
struct Right {
    int group = 0;
    int position = 0;
    bool operator==(const Right& other) const { return group == other.group && position == other.position; }
};

// A right as the rights dialog shows it and the main menu applies it.
struct RightDefinition {
    Right right;
    QString checkBox;  // object name of its box in the rights dialog
    QString caption;
    QString menuItem;  // object name of the main-menu item it enables; empty for the order right
};

struct RightGroup {
    QString box;  // object name of the group box
    QString caption;
    int size = 0;
};

// The five groups in order, with their sizes 6, 3, 4, 8 and 2.
const QVector<RightGroup>& RightGroups();
const QVector<RightDefinition>& RightDefinitions();

// The right to change stored orders, which sets CanModifyOrder instead of enabling a menu item.
constexpr Right ModifyOrderRight{3, 4};

// The rights a rights string grants: groups split at ";", each "1" granting the right of its position;
// a missing group or position grants nothing. Only rights of the table are returned.
QVector<Right> GrantedRights(const QString& auth);

// The complete rights string of ticked rights: every group written in full, each followed by ";".
QString BuildRightsString(const QVector<Right>& ticked);
