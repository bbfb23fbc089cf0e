/*
 * Starts an issuer search at the first trust point and certificate source; both lists must outlive
 * it.
 */
#include "nuvmyiter.h"

NUVNativeValidator::MyIter::MyIter(const NUVDataSourceClones& trustPoints, const NUVDataSourceClones& certSources)
    : trustPointPos(trustPoints.begin()), certSourcePos(certSources.begin()) {}

NUVNativeValidator::MyIter::~MyIter() = default;
