#include "Service/Admin/AdminMessage.h"

#include "Platform/Json/JsonValue.h"

namespace Service::Admin {

namespace {

bool ReadText(const Platform::JsonValue& object, std::string_view name, std::string& target) {
    const Platform::JsonValue* value = object.Find(name);
    if (value == nullptr || value->IsNull()) {
        return true;
    }
    if (!value->IsString()) {
        return false;
    }
    target = *value->AsString();
    return true;
}

bool ReadDouble(const Platform::JsonValue& object, std::string_view name, double& target) {
    const Platform::JsonValue* value = object.Find(name);
    if (value == nullptr) {
        return true;
    }
    const std::optional<double> number = value->IsNumber() ? value->AsDouble() : std::nullopt;
    if (!number) {
        return false;
    }
    target = *number;
    return true;
}

bool ReadBool(const Platform::JsonValue& object, std::string_view name, bool& target) {
    const Platform::JsonValue* value = object.Find(name);
    if (value == nullptr) {
        return true;
    }
    const std::optional<bool> flag = value->AsBool();
    if (!flag) {
        return false;
    }
    target = *flag;
    return true;
}

std::optional<Game::RewardModel> ReadRewardModel(const Platform::JsonValue& object) {
    Game::RewardModel model;
    if (const Platform::JsonValue* type = object.Find("RewardType")) {
        const std::optional<int32_t> number = type->AsInt32();
        if (!number) {
            return std::nullopt;
        }
        model.RewardType = static_cast<Game::RewardType>(*number);
    }
    if (!ReadDouble(object, "NumValue", model.NumValue) ||
        !ReadDouble(object, "RandomNumValueMin", model.RandomNumValueMin) ||
        !ReadDouble(object, "RandomNumValueMax", model.RandomNumValueMax) ||
        !ReadText(object, "StringValue", model.StringValue) || !ReadBool(object, "BoolValue", model.BoolValue) ||
        !ReadBool(object, "RequiresAd", model.RequiresAd)) {
        return std::nullopt;
    }
    return model;
}

} // namespace

std::optional<AdminMessage> AdminMessage::FromJson(const Platform::JsonValue& object) {
    if (!object.IsObject()) {
        return std::nullopt;
    }
    AdminMessage message;
    if (const Platform::JsonValue* type = object.Find("Type")) {
        const std::optional<int32_t> number = type->AsInt32();
        if (!number || (*number != 0 && *number != 1)) {
            return std::nullopt;
        }
        message.Type = static_cast<MessageType>(*number);
    }
    if (!ReadText(object, "Id", message.Id) || !ReadText(object, "Title", message.Title) ||
        !ReadText(object, "Body", message.Body) || !ReadText(object, "AcceptButtonText", message.AcceptButtonText)) {
        return std::nullopt;
    }
    if (const Platform::JsonValue* reward = object.Find("RewardModel"); reward != nullptr && !reward->IsNull()) {
        if (!reward->IsObject()) {
            return std::nullopt;
        }
        message.RewardModel = ReadRewardModel(*reward);
        if (!message.RewardModel) {
            return std::nullopt;
        }
    }
    return message;
}

} // namespace Service::Admin
