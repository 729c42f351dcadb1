#include "KvKernel/base/KvStatusCodes.h"

#include <cstdio>

const char* GetKernelErrorText(KvStatus code) {
    switch (code) {
    case kKvSevere:
        return "Severe";
    case kKvOk:
        return "No problem";
    case kKvVerticesMissing:
        return "Vertices missing";
    case kKvCoedgeOrientation:
        return "Coedge orientation";
    case kKvGeometryMissing:
        return "Gemetry missing";
    case kKvLoopOrientation:
        return "Loop orientation";
    case kKvFaceOrientation:
        return "Face orientation";
    case kKvWrongTolerances:
        return "Wront tolerances";
    case kKvUpdate:
        return "Update";
    case kKvConsistency:
        return "Consistency";
    case kKvConvSurface:
        return "Conv surface";
    case kKvConvUVCurve:
        return "Conv UV curve";
    case kKvConv3DCurve:
        return "Conv 3D Curve";
    case kKvConvNurbs:
        return "Conv Nurbs";
    case kKvSplitAtSeams:
        return "Split at seams";
    case kKvComputeUV:
        return "Compute UV";
    case kKvCompute3D:
        return "Compute 3D";
    case kKvClampUVCurve:
        return "Clamp UV curve";
    case kKvUnitizeParam:
        return "Unitize param";
    case kKvDuplicateEntity:
        return "Duplicate entity";
    case kKvInvalidInput:
        return "Invalid input";
    case kKvNonConnexShell:
        return "Non connex shell";
    case kKvUndefinedFct:
        return "Undefined Fct";
    case kKvNoBox:
        return "No Box";
    case kKvNullPointer:
        return "NULL Pointer";
    case kKvBreak:
        return "Break";
    case kKvException:
        return "Exception";
    case kKvFullSolution:
        return "Full Solution";
    case kKvNoSolution:
        return "No Solution";
    case kKvNotConverging:
        return "Not Converging";
    default:
        break;
    }
    // Shared by every unknown code: the next such call overwrites it.
    static char unknownText[32];
    std::snprintf(unknownText, sizeof unknownText, "Error %d", static_cast<int>(code));
    return unknownText;
}

namespace {
KvKernelErrorObserver g_kernelErrorObserver = nullptr;
} // namespace

// The hook exists so that every failure passes one place a debugger can stop at; it shows and changes nothing.
void ReportKernelError(KvStatus code, const char16_t* sourceFile, int line) {
    if (g_kernelErrorObserver)
        g_kernelErrorObserver(code, sourceFile, line);
}

KvKernelErrorObserver SetKernelErrorObserver(KvKernelErrorObserver observer) {
    KvKernelErrorObserver previous = g_kernelErrorObserver;
    g_kernelErrorObserver = observer;
    return previous;
}
