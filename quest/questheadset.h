#pragma once

class ActionContext;
struct QuestChoices;
struct TargetDevice;

// The "Oculus Headset" action: the batteries of a Quest headset and its
// controllers, the overrides chosen in the Quest settings dialog sent to the
// headset, and the choices kept in quest.json.
class QuestHeadset
{
public:
    explicit QuestHeadset(ActionContext& context);

    void configure();

private:
    void apply(const TargetDevice& device, const QuestChoices& choices);
    void save(const QuestChoices& choices);

    ActionContext& m_context;
};
