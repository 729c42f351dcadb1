// The model-units settings a writer may leave among the model file's attributes.
#pragma once

class KvModelFile;

// Title of the attribute that holds the settings, and of its two real entries.
extern const char16_t kModelUnitsFlagTitle[];
extern const char16_t kModelUnitsTypeTitle[];
extern const char16_t kModelUnitsValueTitle[];

// Sets both outs to 0, then takes them from the first attribute of the model file titled kModelUnitsFlagTitle: its
// first real entry titled kModelUnitsTypeTitle and its first real entry titled kModelUnitsValueTitle. Entries of
// other types are passed over; a value that is not finite counts as absent.
void ReadModelUnitsAttributes(const KvModelFile* modelFile, double& type, double& value);
